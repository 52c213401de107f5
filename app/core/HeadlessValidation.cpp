/*
 * Runs sequence validation without a window and reports the result as text and an exit code. The
 * first overload places the log and calls the second. The second finds the application folder and
 * its sequence folders and runs the validator from the newest sequence. It then prints one line
 * per sequence, a summary and the log's path.
 */
#include "HeadlessValidation.h"

#include "LogPlacement.h"
#include "platform/automation/Environment.h"
#include "shared/MessageHandler.h"
#include "submission/ApplicationFolder.h"
#include "submission/SequenceFolders.h"
#include "validation/PlacementRules.h"
#include "validation/SequenceValidator.h"
#include "validation/ValidationLog.h"

#include <ranges>

namespace rv::app {

int validateHeadless(const QString& folder, bool all, QTextStream& out, QTextStream& err)
{
    MessageHandler logger;
    // Switches to the user's log folder when the library folder cannot be written, before anything
    // is logged.
    placeLog(logger, libraryFolder());
    return validateHeadless(folder, all, logger, out, err);
}

int validateHeadless(const QString& folder, bool all, MessageHandler& logger, QTextStream& out,
                     QTextStream& err)
{
    const std::optional<QString> application = applicationFolderFor(folder);
    if (!application) {
        err << "varnolet: not a folder or backbone: " << folder << Qt::endl;
        // Unusable input returns 2, the same code as bad arguments.
        return BadArguments;
    }
    const QStringList sequences = sequenceFolders(*application);
    if (sequences.isEmpty()) {
        err << "varnolet: no sequence folder (four digits holding index.xml) in " << *application
            << Qt::endl;
        return BadArguments;
    }

    // The log reaches the logger through this callback; the logger lives for the whole call,
    // longer than the validator.
    ValidationLog log([&logger] { return &logger; });
    PlacementRules rules(log, OrganizationFile::besideLibrary());
    SequenceValidator engine(log, rules);
    const ValidationOutcome outcome =
        engine.validateSequences(*application, sequences.last().toInt(), all);

    const QString logFile = logger.GetLogFile();
    // Nobody sees a box here, so the error output says it.
    if (!outcome.logWritten)
        err << "varnolet: The log could not be written to: " << logFile << Qt::endl;
    // Oldest first; the engine goes from the latest down.
    for (const SequenceOutcome& sequence : std::views::reverse(outcome.sequences))
        out << sequence.sequence << ": " << (sequence.valid ? "valid" : "NOT valid") << Qt::endl;
    out << (outcome.valid() ? "Validation completed successfully."
                            : "Validation completed with warnings or errors.")
        << Qt::endl;
    out << "Log: " << logFile << Qt::endl;
    // 0 when the outcome is valid, else 1.
    return outcome.valid() ? Valid : NotValid;
}

} // namespace rv::app
