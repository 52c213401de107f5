#include "FileSystem.h"

#include "platform/AutomationError.h"
#include "platform/FileSystemAutomation.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

namespace rv {

namespace {

bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Only "*" and "?" are wildcards, as in the platform's directory search; brackets and the
// like match themselves.
QRegularExpression wildcardExpression(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

// The text up to its first NUL character.
QString TrimAtNull(const QString& text)
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}

} // namespace

FileSystem::FileSystem(QObject* parent) : QObject(parent) {}

bool FileSystem::isFileExist(const QString& FileName) const
{
    const QFileInfo info(FileName);
    const QString name = info.fileName();
    if (name.isEmpty() || hasWildcard(info.path()))
        return false;
    if (!hasWildcard(name))
        return info.isFile() && !info.isHidden();
    // Hidden files are left out of the listing, as the search for normal files skips them.
    const QRegularExpression matcher = wildcardExpression(name);
    const QStringList files = QDir(info.path()).entryList(QDir::Files);
    return std::any_of(files.begin(), files.end(),
                       [&](const QString& file) { return matcher.match(file).hasMatch(); });
}

qint32 FileSystem::getFileSize(const QString& FileName) const
{
    const QFileInfo info(FileName);
    if (!info.isFile() || info.size() > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(info.size());
}

QDateTime FileSystem::getFileDate(const QString& FileName) const
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.exists())
        throw AutomationError(
            ErrFileNotFound,
            QStringLiteral("%1: '%2'").arg(standardErrorDescription(ErrFileNotFound), FileName));
    return info.lastModified();
}

QObject* FileSystem::FileSystemObject()
{
    return new FileSystemAutomation(this);
}

QString FileSystem::GetUtilTags(const QVariant& path) const
{
    const QString root = path.toString() + QStringLiteral("/util");
    return ListUtilFiles(root, root);
}

QString FileSystem::ListUtilFiles(const QString& root, const QString& folder) const
{
    const rv::FileSystemObject fso;
    const FolderEntry entry = fso.GetFolder(folder);
    // The href keeps the sequence folder's four-character name: everything from the
    // position where it starts in the path the caller gave.
    const qsizetype cut = root.size() - 9;
    if (cut < 0)
        raiseError(ErrInvalidProcedureCall);
    QString tags;
    for (const FileEntry& file : entry.Files()) {
        // Escaped, so a name with "&" or a quote still makes a well-formed element.
        tags += QStringLiteral("<util href=\"") + file.Path.mid(cut).toHtmlEscaped() +
                QStringLiteral("\" filesize=\"") + QString::number(file.Size) +
                QStringLiteral("\" />\r\n");
    }
    for (const FolderEntry& subFolder : entry.SubFolders())
        tags += ListUtilFiles(root, subFolder.Path());
    return tags;
}

QString FileSystem::BrowseForBackbone(const QString& defurl) const
{
    OpenFileRequest request;
    request.initialFolder = defurl;
    request.filterDescription = QStringLiteral("eCTD backbones");
    request.filterPattern = QStringLiteral("index.xml");
    return TrimAtNull(BrowseForFile(request));
}

} // namespace rv
