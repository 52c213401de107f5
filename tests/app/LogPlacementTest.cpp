#include "core/LogPlacement.h"
#include "shared/MessageHandler.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv::app {
namespace {

TEST(LogPlacement, UserLogFolderFollowsXdgStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(userLogFolder(), "/srv/state/varnolet/Logs");
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(userLogFolder(), QDir::homePath() + "/.local/state/varnolet/Logs");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(userLogFolder(), QDir::homePath() + "/.local/state/varnolet/Logs");
    qputenv("XDG_STATE_HOME", saved);
}

// An installed library lies in a folder its user cannot write: the log moves to the user's
// state folder and its lines are written there. Checked as an ordinary user, in a child
// process that gives up root first.
TEST(LogPlacement, LibraryFolderThatCannotBeWrittenSendsTheLogToTheUsersStateFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString library = root.filePath("lib");
    const QString state = root.filePath("state");
    ASSERT_TRUE(QDir().mkpath(library));
    ASSERT_TRUE(QDir().mkpath(state));
    QFile::setPermissions(library, QFile::ReadOwner | QFile::ExeOwner); // read-only
    qputenv("XDG_STATE_HOME", state.toUtf8());
    runAsOrdinaryUser({root.path()}, [&] {
        EXPECT_FALSE(canWriteLogsBeside(library));
        MessageHandler logger;
        placeLog(logger, library);
        EXPECT_EQ(logger.GetLogFile(), state + "/varnolet/Logs/Varnolet.log");
        logger.Log("a line", MessageHandler::SCORE_ERROR);
        EXPECT_TRUE(QFile::exists(logger.GetLogFile()));
    });

    // Where the library's folder can be written, the log stays beside it.
    QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(canWriteLogsBeside(library));
    MessageHandler logger;
    placeLog(logger, library);
    EXPECT_TRUE(logger.GetLogFilePath().isEmpty()); // the default, beside the library
    qunsetenv("XDG_STATE_HOME");
}

} // namespace
} // namespace rv::app
