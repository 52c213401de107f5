#pragma once

#include <QString>
#include <QTextStream>

namespace rv {
class MessageHandler;
}

namespace rv::app {

enum ValidationExit { Valid = 0, NotValid = 1, BadArguments = 2 };

// Validates the latest sequence of the application folder (with all, every sequence down to
// "0000") without a window, writes each sequence's outcome and the log file's path to out,
// and returns the exit code.
int validateHeadless(const QString& folder, bool all, QTextStream& out, QTextStream& err);
// The same, logging through the given logger.
int validateHeadless(const QString& folder, bool all, MessageHandler& logger, QTextStream& out,
                     QTextStream& err);

} // namespace rv::app
