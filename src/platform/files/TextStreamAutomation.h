#pragma once

#include "platform/files/FileSystemObject.h"

#include <QObject>
#include <QString>

namespace rv {

// A text file opened for appending, as a script sees it through the file-system object.
// Failures raise what the platform stream raises; a closed stream refuses further writes.
class TextStreamAutomation : public QObject {
    Q_OBJECT
public:
    explicit TextStreamAutomation(TextStream stream) : stream_(std::move(stream)) {}

    Q_INVOKABLE void Write(const QString& text) { stream_.Write(text); }
    Q_INVOKABLE void WriteLine(const QString& text = {}) { stream_.WriteLine(text); }
    Q_INVOKABLE void Close() { stream_.Close(); }

private:
    TextStream stream_;
};

} // namespace rv
