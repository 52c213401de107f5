#include "CopyTree.h"
#include "core/HeadlessValidation.h"
#include "core/LogPlacement.h"
#include "core/SampleSubmission.h"
#include "platform/automation/Environment.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rv::app {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// A library folder of the test's own for the program: links to the library and the files
// beside it, found first through the loader's path. The log the program writes beside the
// library is then this test's alone, not the one every run of this build shares.
class OwnLibraryFolder {
public:
    OwnLibraryFolder()
    {
        const QDir shared(libraryFolder());
        for (const QString& name : shared.entryList(QDir::Files))
            EXPECT_TRUE(QFile::link(shared.filePath(name), folder_.filePath(name)))
                << name.toStdString();
    }
    QString path() const { return folder_.path(); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString inherited = environment.value("LD_LIBRARY_PATH");
        environment.insert("LD_LIBRARY_PATH",
                           inherited.isEmpty() ? path() : path() + u':' + inherited);
        return environment;
    }

private:
    QTemporaryDir folder_;
};

ProgramRun varnolet(const QStringList& arguments, const OwnLibraryFolder& library)
{
    QProcess program;
    program.setProcessEnvironment(library.environment());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(VARNOLET_PROGRAM, arguments);
    program.closeWriteChannel();
    if (!program.waitForFinished(120000))
        return {};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAll())};
}

QString logFileOf(const ProgramRun& run)
{
    return QRegularExpression("Log: (.*)\n").match(run.output).captured(1);
}

// The error lines of the log from the given offset on.
QStringList errorLines(const QString& logFile, qint64 from)
{
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return {};
    return QString::fromUtf8(log.readAll()).split("\r\n").filter(" - ERROR:");
}

TEST(ValidateCommand, SampleIsValidAndOneChangedByteIsNot)
{
    const QString sample = sampleSubmissionFolder();
    ASSERT_FALSE(sample.isEmpty());
    const OwnLibraryFolder library;
    const ProgramRun valid = varnolet({"--validate", sample, "--all"}, library);
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    EXPECT_TRUE(valid.output.contains("0000: valid")) << valid.output.toStdString();
    EXPECT_TRUE(valid.output.contains("Validation completed successfully."));

    QTemporaryDir copy;
    ASSERT_TRUE(copyTree(sample, copy.path()));
    QDirIterator pdfs(copy.path() + "/0000", {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(pdfs.hasNext());
    const QString changed = pdfs.next();
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    file.seek(bytes.size() / 2);
    file.putChar(static_cast<char>(bytes.at(bytes.size() / 2) ^ 0x20));
    file.close();

    // The log lies beside the library.
    const QString logFile = logFileOf(valid);
    ASSERT_EQ(logFile, library.path() + "/Logs/Varnolet.log");
    const qint64 before = QFileInfo(logFile).size();
    const ProgramRun invalid = varnolet({"--validate", copy.path(), "--all"}, library);
    EXPECT_EQ(invalid.exitCode, 1) << invalid.output.toStdString();
    EXPECT_TRUE(invalid.output.contains("0000: NOT valid")) << invalid.output.toStdString();
    EXPECT_EQ(logFileOf(invalid), logFile);
    // The application folder's name and the path below it name the file.
    const QString named = QFileInfo(copy.path()).fileName() + changed.mid(copy.path().size());
    const QStringList errors = errorLines(logFile, before);
    EXPECT_FALSE(errors.filter(named).isEmpty()) << errors.join('\n').toStdString();

    // Without --all only the latest sequence is checked.
    const ProgramRun latest = varnolet({"--validate", copy.path()}, library);
    const QStringList sequences =
        QDir(copy.path()).entryList({"[0-9][0-9][0-9][0-9]"}, QDir::Dirs, QDir::Name);
    ASSERT_FALSE(sequences.isEmpty());
    EXPECT_TRUE(latest.output.contains(sequences.last() + ": ")) << latest.output.toStdString();
    EXPECT_EQ(latest.output.count(": valid") + latest.output.count(": NOT valid"), 1);
}

TEST(ValidateCommand, BadArgumentsExitWithTwo)
{
    QTemporaryDir empty;
    const OwnLibraryFolder library;
    const QStringList rows[] = {{"--validate"},
                                {"--validate", "/nonexistent/folder"},
                                {"--validate", empty.path()},
                                {"--validate", "a", "b"},
                                {"--frobnicate"},
                                {"--all", empty.path()}};
    for (const QStringList& arguments : rows) {
        const ProgramRun run = varnolet(arguments, library);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString() << "\n"
                                   << run.output.toStdString();
    }
}

// Nobody sees the box a window would show for a log that cannot be written, so the error
// output says it. Checked as an ordinary user, whose log goes to the state folder, where a
// folder in the log file's place makes every write fail.
TEST(ValidateCommand, ALogThatCannotBeWrittenIsReported)
{
    if (::geteuid() != 0 && canWriteLogsBeside(libraryFolder()))
        GTEST_SKIP() << "this user's log goes beside the library, not to the state folder";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString copy = root.filePath("submission");
    ASSERT_TRUE(copyTree(sampleSubmissionFolder(), copy));
    const QString state = root.filePath("state");
    ASSERT_TRUE(QDir().mkpath(state + "/varnolet/Logs/Varnolet.log"));
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.toUtf8());
    runAsOrdinaryUser({root.path()}, [&] {
        QString output;
        QString errors;
        QTextStream out(&output);
        QTextStream err(&errors);
        validateHeadless(copy, false, out, err);
        EXPECT_TRUE(errors.contains("The log could not be written to: " + state))
            << errors.toStdString() << output.toStdString();
    });
    qputenv("XDG_STATE_HOME", saved);
}

} // namespace
} // namespace rv::app
