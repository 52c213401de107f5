/*
 * Tests MessageHandler, which appends prefixed, timestamped lines to a log file and can show
 * message boxes. The threshold defaults to warning, and messages below it are neither written nor
 * shown. Uppercase ENTRY: and EXIT: messages shift a tab indent for the lines between them, and
 * control characters are escaped so each message stays on one line. LogReader reads the file back,
 * checks each stamp against the reader's lifetime and strips it. The fixture points the handler at
 * a fresh temporary folder in SetUp.
 */
#include "shared/MessageHandler.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/modal/ModalSeam.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedModalDriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace rv {
namespace {

// The lines of a log file with their date and time checked and cut off: what follows " - ".
// Only what was written from the given byte on is read.
class LogReader {
public:
    // Construction time marks the earliest stamp the reader accepts.
    LogReader() : since_(QDateTime::currentDateTime()) {}

    QStringList bodies(const QString& path, qint64 from = 0) const
    {
        QFile file(path);
        // A file that is missing or cannot be positioned at from yields an empty list.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        // Every line ends with CRLF, so splitting leaves one empty piece at the end, which is
        // dropped.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        const QDateTime until = QDateTime::currentDateTime();
        QStringList result;
        for (const QString& line : lines) {
            const qsizetype dash = line.indexOf(QStringLiteral(" - "));
            // dash must be above 0, so a line with no stamp before " - " fails the check.
            EXPECT_TRUE(dash > 0 && isStampBetween(line.left(dash), until)) << line.toStdString();
            result << line.mid(dash + 3);
        }
        return result;
    }

private:
    bool isStampBetween(const QString& stamp, const QDateTime& until) const
    {
        // Every whole second is formatted, from one second before construction to one second after
        // the read, and compared with the stamp text.
        for (QDateTime t = since_.addSecs(-1); t <= until.addSecs(1); t = t.addSecs(1)) {
            if (generalDateTimeText(t) == stamp)
                return true;
        }
        return false;
    }

    QDateTime since_;
};

class MessageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Pointing the handler at the temporary folder puts its default file name, Varnolet.log,
        // there.
        logger.SetLogFilePath(dir.path());
    }
    QString logFile() const { return dir.filePath(QStringLiteral("Varnolet.log")); }
    QStringList written() const { return reader.bodies(logFile()); }

    QTemporaryDir dir;
    MessageHandler logger;
    LogReader reader;
};

TEST_F(MessageHandlerTest, DefaultThresholdHidesTraceAndInformationAndTheirDepth)
{
    logger.Log(QStringLiteral("ENTRY: Hidden"), MessageHandler::SCORE_TRACE);
    logger.Log(QStringLiteral("details"), MessageHandler::SCORE_INFORMATION);
    // Nothing at or above the threshold has been logged yet, so the file has not been created.
    EXPECT_FALSE(QFileInfo::exists(logFile()));

    logger.Log(QStringLiteral("ENTRY: Shown"), MessageHandler::SCORE_WARNING);
    // Messages below the threshold do not move the indent either. So "disk full" gets one tab,
    // from the shown ENTRY only.
    logger.Log(QStringLiteral("EXIT: Hidden"), MessageHandler::SCORE_TRACE);
    logger.Log(QStringLiteral("disk full"), MessageHandler::SCORE_ERROR);

    EXPECT_EQ(logger.GetLogLevel(), MessageHandler::SCORE_WARNING);
    EXPECT_EQ(written(), (QStringList{QStringLiteral("WARNING: ENTRY: Shown"),
                                      QStringLiteral("ERROR:   \tdisk full")}));
}

TEST_F(MessageHandlerTest, EntryAndExitIndentTheLinesBetweenThem)
{
    logger.SetLogLevel(MessageHandler::SCORE_TRACE);
    for (const char* message :
         {"ENTRY: A", "ENTRY: B", "EXIT: B", "EXIT: A", "Entry: C", "exit: C", "after"})
        logger.Log(QString::fromLatin1(message), MessageHandler::SCORE_TRACE);

    // Traced: an ENTRY line is written at the current depth and then raises it. An EXIT lowers the
    // depth before it is written, so B's pair sits at one tab and A's pair at none. The mixed-case
    // Entry and exit change nothing.
    EXPECT_EQ(written(), (QStringList{
                             QStringLiteral("TRACE:   ENTRY: A"),
                             QStringLiteral("TRACE:   \tENTRY: B"),
                             QStringLiteral("TRACE:   \tEXIT: B"),
                             QStringLiteral("TRACE:   EXIT: A"),
                             QStringLiteral("TRACE:   Entry: C"),
                             QStringLiteral("TRACE:   exit: C"),
                             QStringLiteral("TRACE:   after"),
                         }));
}

TEST_F(MessageHandlerTest, AnUnmatchedExitLeavesLinesUnindentedUntilEntriesCatchUp)
{
    for (const char* message : {"EXIT: X", "one", "ENTRY: A", "two", "ENTRY: B", "three"})
        logger.Log(QString::fromLatin1(message), MessageHandler::SCORE_WARNING);

    // Traced: EXIT: X takes the depth from 0 to -1, and negative depth prints no tab. ENTRY: A
    // brings it back to 0, and only after ENTRY: B reaches 1 does "three" get a tab.
    EXPECT_EQ(written(), (QStringList{
                             QStringLiteral("WARNING: EXIT: X"),
                             QStringLiteral("WARNING: one"),
                             QStringLiteral("WARNING: ENTRY: A"),
                             QStringLiteral("WARNING: two"),
                             QStringLiteral("WARNING: ENTRY: B"),
                             QStringLiteral("WARNING: \tthree"),
                         }));
}

TEST_F(MessageHandlerTest, EachLevelHasItsNineCharacterPrefixOrNone)
{
    logger.SetLogLevel(MessageHandler::SCORE_TRACE);
    // Levels 1, 3, 5 and 10 have prefixes padded to nine characters. Other levels at or above the
    // threshold are written with no prefix.
    const std::pair<short, QString> cases[] = {
        {1, QStringLiteral("TRACE:   ")},  {2, QString()},
        {3, QStringLiteral("INFO:    ")},  {4, QString()},
        {5, QStringLiteral("WARNING: ")},  {7, QString()},
        {10, QStringLiteral("ERROR:   ")}, {11, QString()},
    };
    QStringList expected;
    for (const auto& [level, prefix] : cases) {
        logger.Log(QStringLiteral("level %1").arg(level), level);
        expected << prefix + QStringLiteral("level %1").arg(level);
    }
    EXPECT_EQ(written(), expected);
}

TEST(MessageHandler, GettersApplyAndKeepTheirDefaults)
{
    MessageHandler logger;
    EXPECT_EQ(logger.GetLogFilePath(), QString());
    EXPECT_EQ(logger.GetLogFileName(), QString());

    // Zero and negative levels fall back to 5, the warning default, while 10 is kept.
    logger.SetLogLevel(0);
    EXPECT_EQ(logger.GetLogLevel(), 5);
    logger.SetLogLevel(-2);
    EXPECT_EQ(logger.GetLogLevel(), 5);
    logger.SetLogLevel(10);
    EXPECT_EQ(logger.GetLogLevel(), 10);

    logger.SetWorkingDir(QStringLiteral("/var/tmp/work"));
    // Once a working folder is set, the log file is Varnolet.log inside it, and the path and name
    // read back filled in.
    EXPECT_EQ(logger.GetLogFile(), QStringLiteral("/var/tmp/work/Varnolet.log"));
    EXPECT_EQ(logger.GetLogFilePath(), QStringLiteral("/var/tmp/work"));
    EXPECT_EQ(logger.GetLogFileName(), QStringLiteral("Varnolet.log"));

    // Once applied, the default folder stays even when the working folder changes.
    logger.SetWorkingDir(QStringLiteral("/elsewhere"));
    logger.SetLogFileName(QStringLiteral("run.log"));
    EXPECT_EQ(logger.GetLogFile(), QStringLiteral("/var/tmp/work/run.log"));

    MessageHandler fresh;
    // A fresh handler works in the Logs folder beside the library, while its log path stays empty.
    EXPECT_EQ(fresh.GetWorkingDir(), libraryFolder() + QStringLiteral("/Logs"));
    EXPECT_EQ(fresh.GetLogFilePath(), QString());
}

// The folder beside the library is shared by every run of this build, so only the place is
// checked there; the first line creates the default folder wherever it lies.
TEST_F(MessageHandlerTest, WritesBesideTheLibraryByDefault)
{
    EXPECT_EQ(MessageHandler().GetLogFile(),
              libraryFolder() + QStringLiteral("/Logs/Varnolet.log"));

    const QString folder = dir.filePath(QStringLiteral("library/Logs"));
    MessageHandler elsewhere;
    // The folder does not exist yet; the first written line must create it.
    elsewhere.SetWorkingDir(folder);
    elsewhere.Log(QStringLiteral("first"), MessageHandler::SCORE_ERROR);
    EXPECT_EQ(elsewhere.GetLogFile(), folder + QStringLiteral("/Varnolet.log"));
    EXPECT_EQ(reader.bodies(folder + QStringLiteral("/Varnolet.log")),
              QStringList{QStringLiteral("ERROR:   first")});
}

TEST_F(MessageHandlerTest, CreatesMissingFoldersOfTheLogPath)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    logger.SetLogFilePath(nested);
    logger.Log(QStringLiteral("first"), MessageHandler::SCORE_ERROR);

    EXPECT_EQ(reader.bodies(nested + QStringLiteral("/Varnolet.log")),
              QStringList{QStringLiteral("ERROR:   first")});

    // An empty path counts as present, and a trailing separator is accepted and the folder
    // created.
    EXPECT_TRUE(logger.CheckPath(QString()));
    EXPECT_TRUE(logger.CheckPath(dir.filePath(QStringLiteral("x/y"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("x/y"))).isDir());
    EXPECT_TRUE(logger.CheckPath(dir.filePath(QStringLiteral("p/q/"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("p/q"))).isDir());
}

TEST_F(MessageHandlerTest, AFolderThatCannotBeCreatedWritesNothingQuietly)
{
    // A plain file where a folder is needed makes every folder below it impossible to create.
    QFile blocker(dir.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString under = blocker.fileName() + QStringLiteral("/Logs");

    EXPECT_FALSE(logger.CheckPath(under));
    logger.SetLogFilePath(under);
    // Logging under that path neither throws nor creates anything; the line is simply lost.
    EXPECT_NO_THROW(logger.Log(QStringLiteral("lost"), MessageHandler::SCORE_ERROR));
    EXPECT_FALSE(QFileInfo::exists(under));
}

TEST_F(MessageHandlerTest, ALogFileThatCannotBeOpenedRaises)
{
    // A folder where the file should be cannot be opened for appending.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Varnolet.log")));
    // Both Log and DisplayMessage raise an AutomationError when the log file cannot be opened.
    EXPECT_THROW(logger.Log(QStringLiteral("x"), MessageHandler::SCORE_ERROR), AutomationError);
    EXPECT_THROW(logger.DisplayMessage(QStringLiteral("x"), MessageHandler::SCORE_ERROR),
                 AutomationError);
}

TEST_F(MessageHandlerTest, ControlCharactersAreEscapedSoEveryMessageIsOneLine)
{
    struct Case {
        QString message;
        QString line;
    };
    const Case cases[] = {
        {"a.pdf\r\nERROR:   forged", "a.pdf\\r\\nERROR:   forged"},
        {"lf\nonly, cr\ronly", "lf\\nonly, cr\\ronly"},
        {QStringLiteral("tab\tbell\aesc\x1B") + QChar(0) + "nul",
         "tab\\tbell\\x07esc\\x1B\\x00nul"},
        {QStringLiteral("del") + QChar(0x7F) + "next" + QChar(0x85) + "csi" + QChar(0x9B),
         "del\\x7Fnext\\x85csi\\x9B"},
        {QStringLiteral("line") + QChar(0x2028) + "para" + QChar(0x2029), "line\\u2028para\\u2029"},
        {"plain \u00fc\u20ac \\ kept", "plain \u00fc\u20ac \\ kept"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        logger.Log(c.message, MessageHandler::SCORE_ERROR);
        expected << "ERROR:   " + c.line;
    }
    EXPECT_EQ(written(), expected);
}

TEST_F(MessageHandlerTest, AFullDiskLeavesNoPartOfALineAndSaysDiskFull)
{
    logger.Log(QStringLiteral("first"), MessageHandler::SCORE_ERROR);
    // The file size after one line is the base for the limit, and 40 more bytes is less than the
    // next line of over 200 characters.
    const rlim_t size = static_cast<rlim_t>(QFileInfo(logFile()).size());
    ChildProcess writer([&] {
        // Room for part of the next line only, as on a disk that fills up while it is written.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit room{size + 40, size + 40};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
        const ErrorInfo error =
            resumeNext([&] { logger.Log(QString(200, u'x'), MessageHandler::SCORE_ERROR); });
        EXPECT_EQ(error.number, ErrDiskFull);
        EXPECT_TRUE(error.description.startsWith(QStringLiteral("Disk full: ")))
            << error.description.toStdString();
    });
    EXPECT_EQ(writer.wait(), 0);
    logger.Log(QStringLiteral("after"), MessageHandler::SCORE_ERROR);
    // Only the two whole lines remain, so nothing of the failed line may be left in the file.
    EXPECT_EQ(written(), QStringList({"ERROR:   first", "ERROR:   after"}));
}

TEST_F(MessageHandlerTest, DisplayMessageShowsABoxOnlyAtOrAboveTheThreshold)
{
    ScriptedModalDriver driver;
    // One OK answer is scripted for each box expected; the information message is below the
    // threshold and shows no box.
    driver.answerMessageBox(vbOK).answerMessageBox(vbOK);
    logger.DisplayMessage(QStringLiteral("quiet"), MessageHandler::SCORE_INFORMATION);
    logger.DisplayMessage(QStringLiteral("Validation complete"), MessageHandler::SCORE_WARNING);
    logger.DisplayMessage(QStringLiteral("Validation failed"), MessageHandler::SCORE_ERROR);

    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    for (const MessageBoxRequest& box : driver.messageBoxes()) {
        EXPECT_EQ(box.title, QStringLiteral("Varnolet"));
        EXPECT_EQ(box.style, vbOKOnly);
    }
    EXPECT_EQ(driver.messageBoxTexts(), (QStringList{QStringLiteral("Validation complete"),
                                                     QStringLiteral("Validation failed")}));
    // Each message that is shown is also logged with its level prefix, and the information message
    // is not logged.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("WARNING: Validation complete"),
                                      QStringLiteral("ERROR:   Validation failed")}));
}

TEST_F(MessageHandlerTest, ScriptsReachEveryMemberByName)
{
    const QMetaEnum levels = QMetaEnum::fromType<MessageHandler::LOG_LEVEL>();
    // The level enum is registered with the meta-object system, so scripts can look up values such
    // as INFORMATION by name.
    EXPECT_EQ(levels.keyToValue("SCORE_INFORMATION"), 3);

    callByName(&logger, QStringLiteral("SetLogLevel"), {levels.keyToValue("SCORE_TRACE")});
    // The member is named in lowercase here, so name lookup through dispatch ignores case.
    callByName(&logger, QStringLiteral("setlogfilename"), {QStringLiteral("script.log")});
    callByName(&logger, QStringLiteral("Log"), {QStringLiteral("ENTRY: Script"), 1});
    // Level 1 is trace and 3 is information. The ENTRY at trace indents "inside" by one tab.
    callByName(&logger, QStringLiteral("Log"), {QStringLiteral("inside"), 3});

    EXPECT_EQ(callByName(&logger, QStringLiteral("GetLogLevel")).toInt(), 1);
    EXPECT_EQ(callByName(&logger, QStringLiteral("GetLogFile")).toString(),
              dir.filePath(QStringLiteral("script.log")));
    EXPECT_EQ(reader.bodies(dir.filePath(QStringLiteral("script.log"))),
              (QStringList{QStringLiteral("TRACE:   ENTRY: Script"),
                           QStringLiteral("INFO:    \tinside")}));

    // newInstance works only with a Q_INVOKABLE constructor, so the handler can be created by
    // class name.
    const std::unique_ptr<QObject> created(MessageHandler::staticMetaObject.newInstance());
    EXPECT_NE(qobject_cast<MessageHandler*>(created.get()), nullptr);

    long supported = 0;
    long enabled = 0;
    // Both the supported and the enabled safety options must be reported as 3.
    logger.GetInterfaceSafetyOptions(supported, enabled);
    EXPECT_EQ(supported, 3);
    EXPECT_EQ(enabled, 3);
}

} // namespace
} // namespace rv
