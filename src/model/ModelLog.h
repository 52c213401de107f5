#pragma once

#include "platform/automation/AutomationError.h"
#include "shared/MessageHandler.h"

#include <QStringList>

namespace rv::model {

// The builder's log: lines go to the caller's logger when there is one, and every warning
// is also kept for the caller. A line the logger cannot write is lost, never an error of the
// build.
class ModelLog {
public:
    explicit ModelLog(MessageHandler* handler) : handler_(handler) {}

    void warning(const QString& message)
    {
        problems_ << message;
        write(message, MessageHandler::SCORE_WARNING);
    }
    void error(const QString& message) { write(message, MessageHandler::SCORE_ERROR); }

    const QStringList& problems() const noexcept { return problems_; }

private:
    void write(const QString& message, short level)
    {
        if (handler_)
            resumeNext([&] { handler_->Log(message, level); });
    }

    MessageHandler* handler_;
    QStringList problems_;
};

} // namespace rv::model
