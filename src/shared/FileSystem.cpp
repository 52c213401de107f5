#include "FileSystem.h"

#include "platform/automation/AutomationError.h"
#include "platform/files/FileSystemAutomation.h"
#include "platform/modal/ModalSeam.h"
#include "shared/VisibleText.h"
#include "submission/ConfinedFiles.h"
#include "submission/SubmissionLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>
#include <optional>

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

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text as a double-quoted XML attribute value; nothing when it holds a character XML
// cannot carry at all. Tabs and line ends become references, which a parser keeps.
std::optional<QString> attributeValue(const QString& text)
{
    QString value;
    value.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isXmlChar(c))
            return std::nullopt;
        switch (c) {
        case U'&':
            value += QStringLiteral("&amp;");
            break;
        case U'<':
            value += QStringLiteral("&lt;");
            break;
        case U'>':
            value += QStringLiteral("&gt;");
            break;
        case U'"':
            value += QStringLiteral("&quot;");
            break;
        case U'\t':
        case U'\n':
        case U'\r':
            value += QStringLiteral("&#%1;").arg(static_cast<int>(c));
            break;
        default:
            value += QString::fromUcs4(&c, 1);
        }
    }
    return value;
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
    if (!fileSystemObject_)
        fileSystemObject_ = new FileSystemAutomation(this);
    return fileSystemObject_;
}

QString FileSystem::GetUtilTags(const QVariant& path) const
{
    const QString sequence = path.toString();
    const QString root = sequence + u'/' + layout::kUtilFolder;
    // Util files are confined as documents are, to the application folder that holds the
    // sequence: a util folder that leads elsewhere is as good as missing.
    const ConfinedFiles application(QFileInfo(sequence).path());
    if (!application.contains(root))
        throw AutomationError(
            ErrPathNotFound,
            QStringLiteral("%1: '%2'").arg(standardErrorDescription(ErrPathNotFound), root));
    return ListUtilFiles(root, root, application);
}

QString FileSystem::ListUtilFiles(const QString& root, const QString& folder,
                                  const ConfinedFiles& application) const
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
        // A link to a file elsewhere is no util file of the submission.
        if (!application.contains(file.Path))
            continue;
        // Escaped, so any name makes a well-formed element; a name XML cannot carry is
        // refused rather than listed as a broken or different one.
        const std::optional<QString> href = attributeValue(file.Path.mid(cut));
        if (!href)
            throw AutomationError(ErrBadFileName, QStringLiteral("%1: '%2'")
                                                      .arg(standardErrorDescription(ErrBadFileName),
                                                           visibleText(file.Path)));
        tags += QStringLiteral("<util href=\"") + *href + QStringLiteral("\" filesize=\"") +
                QString::number(file.Size) + QStringLiteral("\" />\r\n");
    }
    for (const FolderEntry& subFolder : entry.SubFolders())
        tags += ListUtilFiles(root, subFolder.Path(), application);
    return tags;
}

QString FileSystem::BrowseForBackbone(const QString& defurl) const
{
    OpenFileRequest request;
    request.initialFolder = defurl;
    request.filterDescription = QStringLiteral("eCTD backbones");
    request.filterPattern = layout::kBackbone;
    return TrimAtNull(BrowseForFile(request));
}

} // namespace rv
