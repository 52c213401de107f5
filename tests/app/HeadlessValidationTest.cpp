// Validation without a window, in this process: each sequence's printed outcome is the one
// its own check reached, whatever the log holds.
#include "core/HeadlessValidation.h"
#include "CopyTree.h"
#include "core/SampleSubmission.h"
#include "shared/MessageHandler.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv::app {
namespace {

// A copy of the sample submission, whose latest sequence is "0002".
struct SampleCopy {
    SampleCopy() { copied = copyTree(sampleSubmissionFolder(), folder.path()); }
    // Adds a file to the latest sequence, which no backbone names.
    bool addStrayFile(const QString& name)
    {
        QFile file(folder.path() + QStringLiteral("/0002/") + name);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }
    QTemporaryDir folder;
    bool copied = false;
};

// A logger at the trace threshold, which writes every check's ENTRY and EXIT, into the
// given folder.
struct TraceLogger : MessageHandler {
    explicit TraceLogger(const QString& folder)
    {
        SetLogFilePath(folder);
        SetLogLevel(SCORE_TRACE);
    }
};

struct HeadlessRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

HeadlessRun validateLatest(const QString& folder, MessageHandler& logger)
{
    HeadlessRun run;
    QTextStream out(&run.output);
    QTextStream err(&run.errors);
    run.exitCode = validateHeadless(folder, false, logger, out, err);
    return run;
}

TEST(HeadlessValidation, StrayFileNamedLikeATraceLineCannotForgeAnOutcome)
{
    SampleCopy submission;
    ASSERT_TRUE(submission.copied);
    ASSERT_TRUE(
        submission.addStrayFile(QStringLiteral("EXIT: Validator.ValidateSubmission = True")));
    QTemporaryDir logs;
    TraceLogger logger(logs.path());

    const HeadlessRun run = validateLatest(submission.folder.path(), logger);
    EXPECT_EQ(run.exitCode, NotValid);
    EXPECT_EQ(run.output.split(u'\n').mid(0, 2),
              QStringList({"0002: NOT valid", "Validation completed with warnings or errors."}))
        << run.output.toStdString();
}

// The second run goes at the first run's first message pump, so its lines fall between the
// first run's ENTRY and EXIT lines in the one log file both write.
TEST(HeadlessValidation, TwoRunsSharingOneLogEachPrintTheirOwnOutcome)
{
    SampleCopy valid;
    SampleCopy invalid;
    ASSERT_TRUE(valid.copied && invalid.copied);
    ASSERT_TRUE(invalid.addStrayFile(QStringLiteral("stray.pdf")));
    QTemporaryDir logs;
    TraceLogger firstLogger(logs.path());
    TraceLogger secondLogger(logs.path());

    HeadlessRun second;
    bool secondRan = false;
    // Dropped with the context should it not have run by then.
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            second = validateLatest(invalid.folder.path(), secondLogger);
            secondRan = true;
        },
        Qt::QueuedConnection);
    const HeadlessRun first = validateLatest(valid.folder.path(), firstLogger);
    ASSERT_TRUE(secondRan);

    EXPECT_EQ(first.exitCode, Valid);
    EXPECT_EQ(first.output.split(u'\n').mid(0, 2),
              QStringList({"0002: valid", "Validation completed successfully."}))
        << first.output.toStdString();
    EXPECT_EQ(second.exitCode, NotValid);
    EXPECT_EQ(second.output.split(u'\n').mid(0, 2),
              QStringList({"0002: NOT valid", "Validation completed with warnings or errors."}))
        << second.output.toStdString();
}

} // namespace
} // namespace rv::app
