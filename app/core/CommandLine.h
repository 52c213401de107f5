#pragma once

#include <QString>
#include <QStringList>

namespace rv::app {

// What the program was asked to do.
struct CommandLine {
    enum class Mode { Window, Validate, Help, Invalid };
    Mode mode = Mode::Window;
    QString folder; // empty: the sample submission
    bool all = false;
    QString error; // why the arguments are invalid
};

// The arguments after the program's name: "[FOLDER]", "--validate FOLDER [--all]" or
// "--help".
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

} // namespace rv::app
