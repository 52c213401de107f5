#include "HeadlessValidation.h"

#include "AnsweringModalDriver.h"
#include "LogPlacement.h"
#include "SequenceFolders.h"
#include "model/SubmissionModel.h"
#include "platform/AutomationError.h"
#include "platform/Environment.h"
#include "shared/MessageHandler.h"
#include "validation/Validator.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace rv::app {

namespace {

// The outcome of each sequence, read from the lines the run added to the log: every
// sequence's check opens and closes with a trace line.
std::map<QString, bool> sequenceOutcomes(const QString& logFile, qint64 from)
{
    std::map<QString, bool> outcomes;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return outcomes;
    static const QRegularExpression entry(
        QString::fromLatin1(R"re(ENTRY: Validator\.ValidateSubmission\("(.*)"\)$)re"));
    static const QRegularExpression exit(
        QString::fromLatin1(R"re(EXIT: Validator\.ValidateSubmission = (True|False)$)re"));
    QString sequence;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (const auto match = entry.match(line); match.hasMatch()) {
            sequence = QFileInfo(QFileInfo(match.captured(1)).path()).fileName();
        } else if (const auto done = exit.match(line); done.hasMatch() && !sequence.isEmpty()) {
            outcomes[sequence] = done.captured(1) == QLatin1String("True");
            sequence.clear();
        }
    }
    return outcomes;
}

} // namespace

int validateHeadless(const QString& folder, bool all, QTextStream& out, QTextStream& err)
{
    const std::optional<QString> application = applicationFolderFor(folder);
    if (!application) {
        err << "varnolet: not a folder or backbone: " << folder << Qt::endl;
        return BadArguments;
    }
    const QStringList sequences = sequenceFolders(*application);
    if (sequences.isEmpty()) {
        err << "varnolet: no sequence folder (four digits holding index.xml) in " << *application
            << Qt::endl;
        return BadArguments;
    }

    MessageHandler logger;
    placeLog(logger, libraryFolder());
    // Each sequence's check is traced, which is how its outcome is known here.
    logger.SetLogLevel(MessageHandler::SCORE_TRACE);
    const QString logFile = logger.GetLogFile();
    const qint64 logStart = QFileInfo(logFile).size();

    AnsweringModalDriver answers(all);
    Validator validator;
    validator.setLogger(&logger);
    bool valid = false;
    const QString backbone = *application + u'/' + sequences.last() + QStringLiteral("/index.xml");
    if (const ErrorInfo failed = resumeNext([&] { valid = validator.Validate(backbone); })) {
        err << "varnolet: " << failed.description << Qt::endl;
        return BadArguments;
    }

    // What a window would have shown in a box, such as a log that could not be written.
    for (const QString& notice : answers.notices())
        err << "varnolet: " << QString(notice).replace(QStringLiteral("\n\n"), QStringLiteral(" "))
            << Qt::endl;
    const std::map<QString, bool> outcomes = sequenceOutcomes(logFile, logStart);
    for (const auto& [sequence, ok] : outcomes)
        out << sequence << ": " << (ok ? "valid" : "NOT valid") << Qt::endl;
    out << (valid ? "Validation completed successfully."
                  : "Validation completed with warnings or errors.")
        << Qt::endl;
    out << "Log: " << logFile << Qt::endl;
    return valid ? Valid : NotValid;
}

} // namespace rv::app
