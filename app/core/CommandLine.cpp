/*
 * Turns the argument list into a mode, an optional folder and the --all flag, or into an Invalid
 * line that carries the reason; usageText holds the matching help.
 */
#include "CommandLine.h"

namespace rv::app {

namespace {

// The line only reports the error; its folder and all keep their defaults.
CommandLine invalid(const QString& why)
{
    CommandLine line;
    line.mode = CommandLine::Mode::Invalid;
    line.error = why;
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool validate = false;
    QStringList folders;
    // Options may come in any order, before or after the folder. An unknown option ends the parse
    // at once, even when --help came earlier.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--validate"))
            validate = true;
        else if (argument == QLatin1String("--all"))
            line.all = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            line.mode = CommandLine::Mode::Help;
        else if (argument.startsWith(u'-') && argument.size() > 1)
            return invalid(QStringLiteral("unknown option: ") + argument);
        else
            folders << argument;
    }
    // Help skips the checks below, so "--help a b" still prints the usage.
    if (line.mode == CommandLine::Mode::Help)
        return line;
    if (folders.size() > 1)
        return invalid(QStringLiteral("more than one folder given"));
    if (line.all && !validate)
        return invalid(QStringLiteral("--all belongs to --validate"));
    if (validate && folders.isEmpty())
        return invalid(QStringLiteral("--validate needs a folder"));
    // Example: "--validate /x --all" gives Validate, folder /x and all true. No arguments give
    // Window with an empty folder, which means the sample submission.
    line.mode = validate ? CommandLine::Mode::Validate : CommandLine::Mode::Window;
    line.folder = folders.value(0);
    return line;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: varnolet [FOLDER]\n"
        "       varnolet --validate FOLDER [--all]\n"
        "\n"
        "FOLDER is an application folder (holding sequence folders 0000, 0001, ...), a\n"
        "sequence folder or a sequence's index.xml; without it the sample submission opens.\n"
        "--validate checks the latest sequence without a window (with --all every sequence),\n"
        "prints each sequence's outcome and the log file, and exits 0 when valid, 1 when not,\n"
        "2 on bad arguments.\n");
}

} // namespace rv::app
