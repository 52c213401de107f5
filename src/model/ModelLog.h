#pragma once

#include "validation/ValidationLog.h"

#include <QStringList>

namespace rv::model {

// The builder's log: lines go to the caller's logger when there is one, and every warning
// is also kept for the caller.
class ModelLog : public ValidationLog {
public:
    explicit ModelLog(MessageHandler* handler)
        : ValidationLog([handler] { return handler; }), handler_(handler)
    {
    }

    void write(const QString& message, short level) override
    {
        if (level == 5)
            problems_ << message;
        if (handler_)
            ValidationLog::write(message, level);
    }

    const QStringList& problems() const noexcept { return problems_; }

private:
    MessageHandler* handler_;
    QStringList problems_;
};

} // namespace rv::model
