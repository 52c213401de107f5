#include "ValidationLog.h"

#include "platform/automation/AutomationError.h"
#include "platform/files/FileSystemObject.h"
#include "shared/MessageHandler.h"

namespace rv {

ValidationLog::ValidationLog(std::function<MessageHandler*()> logger) : logger_(std::move(logger))
{
}

void ValidationLog::write(const QString& message, short level)
{
    if (resumeNext([&] { logger_()->Log(message, level); }))
        failed_ = true;
}

bool ValidationLog::writes(short level)
{
    return level >= logger_()->GetLogLevel();
}

bool ValidationLog::startRun()
{
    failed_ = false;
    MessageHandler* logger = logger_();
    const QString file = logger->GetLogFile();
    // The file is made now: a clean run at the usual threshold writes no line, and the
    // result box still offers to open the log.
    if (!logger->CheckPath(file.left(file.lastIndexOf(u'/') + 1)) ||
        resumeNext([&] { FileSystemObject().OpenTextFile(file).Close(); }))
        failed_ = true;
    return !failed_;
}

QString ValidationLog::quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString ValidationLog::boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace rv
