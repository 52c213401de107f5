#include "platform/files/RealPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <memory>

namespace rv {

namespace {

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// The system's resolution of an existing path; empty when some part of it does not exist.
QString resolvedExisting(const QString& path)
{
    const std::unique_ptr<char, FreeDeleter> resolved(
        ::realpath(QFile::encodeName(path).constData(), nullptr));
    return resolved ? QFile::decodeName(resolved.get()) : QString();
}

} // namespace

QString absoluteUncleaned(const QString& path)
{
    return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
}

QString realLocation(const QString& pathIn)
{
    if (pathIn.isEmpty())
        return {};
    const QString path = absoluteUncleaned(pathIn);
    QString existing = resolvedExisting(path);
    if (!existing.isEmpty())
        return existing;
    // Walk back to the longest beginning that exists, keeping the raw components (a ".."
    // among them must be resolved after the link before it, never textually).
    qsizetype cut = path.size();
    while ((cut = path.lastIndexOf(u'/', cut - 1)) > 0) {
        existing = resolvedExisting(path.left(cut));
        if (!existing.isEmpty())
            return QDir::cleanPath(existing + path.mid(cut));
    }
    return QDir::cleanPath(path);
}

bool isInsideRealFolder(const QString& realPath, const QString& realFolder)
{
    if (realFolder.isEmpty() || realPath.size() <= realFolder.size())
        return false;
    if (realFolder == QLatin1String("/"))
        return realPath.startsWith(u'/');
    return realPath.startsWith(realFolder) && realPath.at(realFolder.size()) == u'/';
}

} // namespace rv
