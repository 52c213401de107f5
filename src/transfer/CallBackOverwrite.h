#pragma once

#include <QObject>
#include <QVariant>

namespace rv {

// The answers of the overwrite prompt.
enum OVERWRITE_OPTIONS : qint32 {
    YES = 0,
    no = 1,
    YES_TO_ALL = 2,
    NO_TO_ALL = 3,
    UNKNOWN = 4,
};

// Asks before a download replaces an existing file. One object lives for one download
// job, so a "to all" answer holds for the rest of that job and no longer.
class CallBackOverwrite : public QObject {
    Q_OBJECT
public:
    explicit CallBackOverwrite(QObject* parent = nullptr);

    // True when the file is to be replaced. Answers at once after a "to all" answer,
    // otherwise shows the prompt modally over win32. A prompt closed without one of its
    // buttons means No.
    Q_INVOKABLE bool DoOverwrite(const QVariant& FileName, QObject* win32);

    // Stores the prompt's answer; called by the prompt's buttons.
    Q_INVOKABLE void Answer(int value);

    OVERWRITE_OPTIONS storedAnswer() const noexcept { return answer_; }

private:
    OVERWRITE_OPTIONS answer_ = UNKNOWN;
};

} // namespace rv
