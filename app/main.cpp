// varnolet: the viewer of eCTD submissions, or with --validate their checker without a window.
#include "core/CommandLine.h"
#include "core/HeadlessValidation.h"
#include "core/SampleSubmission.h"
#include "core/ViewerWindow.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace rv::app;
    QStringList arguments;
    // Starts at 1 to skip the program name; each argument is decoded from the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (line.mode) {
    case CommandLine::Mode::Invalid:
        err << "varnolet: " << line.error << "\n\n" << usageText();
        // An invalid command line prints the error and the usage, then exits with BadArguments.
        return BadArguments;
    case CommandLine::Mode::Help:
        out << usageText();
        return 0;
    case CommandLine::Mode::Validate: {
        // No window and no box: nothing needs a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return validateHeadless(line.folder, line.all, out, err);
    }
    case CommandLine::Mode::Window:
        break;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnolet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnolet"));
    QApplication::setDesktopFileName(QStringLiteral("varnolet"));
    ViewerWindow window;
    window.show();
    // Without a folder on the command line, the installed sample is opened.
    const QString folder = line.folder.isEmpty() ? sampleSubmissionFolder() : line.folder;
    // Empty when the sample is not installed; the window then stays empty but open.
    if (folder.isEmpty())
        err << "varnolet: the sample submission is not installed; open a folder with "
               "File > Open submission.\n";
    else
        window.openSubmission(folder);
    // The event loop runs even when openSubmission failed, since its box has already been shown.
    return app.exec();
}
