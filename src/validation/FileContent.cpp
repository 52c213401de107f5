#include "FileContent.h"

#include "FindingLines.h"
#include "ValidationLog.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceLocation.h"

#include <QFile>
#include <QFileInfo>

namespace rv {

namespace {

// Larger files are refused rather than read into memory.
constexpr qint64 kMaxFileContent = 64 << 20;

} // namespace

QString readFileContent(ValidationLog& log, const QString& FileName)
{
    QFile file(normalizePath(FileName));
    // Only regular files: a pipe or a device could block or never end.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
        logUnableToOpen(log, FileName);
        return {};
    }
    if (file.size() > kMaxFileContent) {
        log.error(QStringLiteral("    Unable to open ") + FileName +
                  QStringLiteral(": it holds more than %1 bytes.").arg(kMaxFileContent));
        return {};
    }
    return readOpenFileContent(log, file, FileName);
}

QString readOpenFileContent(ValidationLog& log, QFile& file, const QString& FileName)
{
    // One byte more than the size said, so a file that grew is noticed, not read on and on.
    const qint64 expected = file.size();
    const QByteArray bytes = file.read(expected + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > expected) {
        logUnableToOpen(log, FileName);
        return {};
    }
    if (bytes.isEmpty())
        logEmptyFile(log, FileName);
    return QString::fromLocal8Bit(bytes);
}

} // namespace rv
