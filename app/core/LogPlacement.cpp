/*
 * Chooses where logs go: beside the library when that folder can be written, else under the user's
 * state folder.
 */
#include "LogPlacement.h"

#include "shared/MessageHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace rv::app {

QString userLogFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/varnolet/Logs");
}

bool canWriteLogsBeside(const QString& libraryFolder)
{
    const QString logs = libraryFolder + QStringLiteral("/Logs");
    const QFileInfo existing(logs);
    // When Logs does not exist yet, the library folder must allow creating it. W_OK | X_OK asks
    // for both write and search rights.
    const QString probe = existing.exists() ? logs : libraryFolder;
    // The real test of the file system, which also knows read-only mounts.
    return ::access(QFile::encodeName(probe).constData(), W_OK | X_OK) == 0;
}

void placeLog(MessageHandler& logger, const QString& libraryFolder)
{
    // Otherwise the logger keeps its default path.
    if (!canWriteLogsBeside(libraryFolder))
        logger.SetLogFilePath(userLogFolder());
}

} // namespace rv::app
