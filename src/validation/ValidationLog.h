#pragma once

#include <QString>
#include <functional>
#include <type_traits>

namespace rv {

class MessageHandler;

// Writes the validator's findings through its logger and remembers whether any line
// could not be written, so the result box can say so.
class ValidationLog {
public:
    explicit ValidationLog(std::function<MessageHandler*()> logger);
    virtual ~ValidationLog() = default;

    void trace(const QString& message) { write(message, 1); }
    // Builds the message only when the logger writes lines of that level.
    template <class Build>
    requires std::is_invocable_r_v<QString, Build>
    void trace(Build&& build)
    {
        if (writes(1))
            write(std::forward<Build>(build)(), 1);
    }
    bool writes(short level);
    void info(const QString& message) { write(message, 3); }
    // Builds the message only when the logger writes lines of that level.
    template <class Build>
    requires std::is_invocable_r_v<QString, Build>
    void info(Build&& build)
    {
        if (writes(3))
            write(std::forward<Build>(build)(), 3);
    }
    void warning(const QString& message) { write(message, 5); }
    void error(const QString& message) { write(message, 10); }
    // Virtual so that tests can act at a given line of a run.
    virtual void write(const QString& message, short level);

    // Clears the failure mark and makes sure the log file exists; false when it cannot be
    // made (the logger then writes nothing without saying so).
    bool startRun();
    bool failed() const noexcept { return failed_; }

    static QString quoted(const QString& text);
    static QString boolText(bool value);

private:
    std::function<MessageHandler*()> logger_;
    bool failed_ = false;
};

} // namespace rv
