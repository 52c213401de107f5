/*
 * Writes log lines to a text file and shows messages in a box, both filtered by a severity
 * threshold. Log finds the file through GetLogFile, which falls back to GetWorkingDir for the
 * folder. It then creates the folder chain with CheckPath and appends one timestamped,
 * level-prefixed line, indented by the current ENTRY/EXIT depth. DisplayMessage logs first and
 * then applies the same threshold to the box.
 */
#include "MessageHandler.h"

#include "platform/automation/Environment.h"
#include "platform/files/FileSystemObject.h"
#include "platform/modal/ModalSeam.h"
#include "shared/VisibleText.h"

namespace rv {

namespace {

// Each known prefix is padded to the same width so the messages line up; any other level, for
// example 4, gets no prefix.
QString levelPrefix(short level)
{
    switch (level) {
    case MessageHandler::SCORE_TRACE:
        return QStringLiteral("TRACE:   ");
    case MessageHandler::SCORE_INFORMATION:
        return QStringLiteral("INFO:    ");
    case MessageHandler::SCORE_WARNING:
        return QStringLiteral("WARNING: ");
    case MessageHandler::SCORE_ERROR:
        return QStringLiteral("ERROR:   ");
    default:
        return {};
    }
}

} // namespace

MessageHandler::MessageHandler(QObject* parent) : QObject(parent) {}

short MessageHandler::GetLogLevel()
{
    // A threshold below 1, meaning the initial 0 or any zero or negative value that was set, is
    // replaced by SCORE_WARNING and kept.
    if (threshold_ < 1)
        threshold_ = SCORE_WARNING;
    return threshold_;
}

void MessageHandler::SetLogLevel(short iSeverity)
{
    threshold_ = iSeverity;
}

QString MessageHandler::GetLogFile()
{
    if (logFolder_.isEmpty())
        logFolder_ = GetWorkingDir();
    if (logFileName_.isEmpty())
        logFileName_ = QStringLiteral("Varnolet.log");
    return logFolder_ + u'/' + logFileName_;
}

void MessageHandler::SetLogFilePath(const QString& sLogPath)
{
    logFolder_ = sLogPath;
}

void MessageHandler::SetLogFileName(const QString& sLogName)
{
    logFileName_ = sLogName;
}

QString MessageHandler::GetLogFilePath() const
{
    return logFolder_;
}

QString MessageHandler::GetLogFileName() const
{
    return logFileName_;
}

void MessageHandler::Log(const QString& sMessage, short iSeverity)
{
    // Messages below the threshold never touch the file; with the default threshold 5, an
    // information message (3) is dropped here.
    if (iSeverity < GetLogLevel())
        return;
    const QString file = GetLogFile();
    // CheckPath gets the folder part with its trailing slash; when a folder cannot be created, the
    // message is dropped and the depth stays unchanged.
    if (!CheckPath(file.left(file.lastIndexOf(u'/') + 1)))
        return;
    // EXIT lowers the depth before writing and ENTRY raises it after, so both marker lines sit at
    // the outer level and everything between them is one tab deeper.
    if (sMessage.startsWith(QStringLiteral("EXIT:")))
        --depth_;

    TextStream stream = FileSystemObject().OpenTextFile(file, ForAppending, true);
    // A negative depth, from more EXIT than ENTRY messages, writes no indent.
    const QString indent(depth_ > 0 ? depth_ : 0, u'\t');
    stream.WriteLine(generalDateTimeText() + QStringLiteral(" - ") + levelPrefix(iSeverity) +
                     indent + visibleText(sMessage));
    stream.Close();

    if (sMessage.startsWith(QStringLiteral("ENTRY:")))
        ++depth_;
}

void MessageHandler::DisplayMessage(const QString& sMessage, short iSeverity)
{
    Log(sMessage, iSeverity);
    // The box appears only for messages that passed the same threshold, so a message below it is
    // neither logged nor shown.
    if (iSeverity >= GetLogLevel())
        MsgBox(sMessage, vbOKOnly, applicationTitle());
}

bool MessageHandler::CheckPath(const QString& sPath)
{
    try {
        const FileSystemObject fso;
        qsizetype p = 0; // 0-based position where the search for the next "/" starts
        while (p < sPath.size()) {
            // The path is walked one slash at a time, creating each prefix as needed: "a/b/c"
            // checks "a/", then "a/b/", then "a/b/c"; a path ending in "/" stops after its last
            // slash.
            const qsizetype slash = sPath.indexOf(u'/', p);
            if (slash < 0) {
                if (!fso.FolderExists(sPath))
                    fso.CreateFolder(sPath);
                break;
            }
            const QString folder = sPath.left(slash + 1);
            if (!fso.FolderExists(folder))
                fso.CreateFolder(folder);
            p = slash + 1;
        }
        return true;
    } catch (const std::exception&) {
        // Any std::exception while checking or creating means failure; folders created before it
        // are left in place.
        return false;
    }
}

void MessageHandler::SetWorkingDir(const QString& workingDir)
{
    workingFolder_ = workingDir;
}

QString MessageHandler::GetWorkingDir()
{
    // Defaults to the Logs folder under the library folder, and that value is kept after the first
    // read.
    if (workingFolder_.isEmpty())
        workingFolder_ = libraryFolder() + QStringLiteral("/Logs");
    return workingFolder_;
}

} // namespace rv
