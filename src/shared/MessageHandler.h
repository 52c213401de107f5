#pragma once

#include "platform/automation/ObjectSafety.h"

#include <QObject>
#include <QString>

namespace rv {

// The library's logger: appends one line per message to a text file when the message's
// level reaches the threshold, indenting the lines between "ENTRY:" and "EXIT:" messages.
// Defaults are applied by the getters on first read and then kept.
class MessageHandler : public QObject, public ObjectSafety {
    Q_OBJECT
public:
    enum LOG_LEVEL {
        SCORE_TRACE = 1,
        SCORE_INFORMATION = 3,
        SCORE_WARNING = 5,
        SCORE_ERROR = 10,
    };
    Q_ENUM(LOG_LEVEL)

    // Invokable, so a host can create one by class name, as scripts do.
    Q_INVOKABLE explicit MessageHandler(QObject* parent = nullptr);

    Q_INVOKABLE short GetLogLevel();
    Q_INVOKABLE void SetLogLevel(short iSeverity);
    Q_INVOKABLE QString GetLogFile();
    Q_INVOKABLE void SetLogFilePath(const QString& sLogPath);
    Q_INVOKABLE void SetLogFileName(const QString& sLogName);
    Q_INVOKABLE QString GetLogFilePath() const;
    Q_INVOKABLE QString GetLogFileName() const;
    // Raises when the log file cannot be opened or written.
    Q_INVOKABLE void Log(const QString& sMessage, short iSeverity);
    // Logs, then shows the message in a box when its level reaches the threshold.
    Q_INVOKABLE void DisplayMessage(const QString& sMessage, short iSeverity);
    // Creates every missing folder of the path; False when one cannot be created.
    Q_INVOKABLE bool CheckPath(const QString& sPath);
    Q_INVOKABLE void SetWorkingDir(const QString& workingDir);
    Q_INVOKABLE QString GetWorkingDir();

private:
    QString logFolder_;
    QString logFileName_;
    short threshold_ = 0;
    QString workingFolder_;
    short depth_ = 0; // open "ENTRY:" messages; may go below 0
};

} // namespace rv
