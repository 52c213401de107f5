#include "DocumentPaths.h"

#include "platform/AutomationError.h"

#include <QStringTokenizer>

namespace rv {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "C:..." or "file:...": a letter, then letters, digits, "+", "." or "-", then ":".
bool startsWithDriveOrScheme(const QString& path)
{
    if (path.isEmpty() || !isAsciiLetter(path.front()))
        return false;
    for (const QChar c : QStringView(path).mid(1)) {
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && (c < u'0' || c > u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

} // namespace

QString normalisedRoot(const QString& root)
{
    if (root.isEmpty())
        return root;
    QString result = root;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString checkedRelativePath(const QString& href)
{
    QString path = withSlashes(href);
    const auto unsafe = [&](const QString& why) {
        return AutomationError(ErrInvalidProcedureCall,
                               QStringLiteral("Unsafe path \"%1\": %2").arg(href, why));
    };
    if (path.trimmed().isEmpty())
        throw unsafe(QStringLiteral("the path is empty"));
    if (path.startsWith(QLatin1Char('/')) || startsWithDriveOrScheme(path))
        throw unsafe(QStringLiteral("the path is absolute"));
    for (const QStringView segment : QStringTokenizer(path, u'/')) {
        if (segment == u"..")
            throw unsafe(QStringLiteral("the path leaves its folder"));
    }
    return path;
}

QString documentPath(const QString& root, const QString& href)
{
    if (root.isEmpty())
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("No folder was given for \"%1\"").arg(href));
    return normalisedRoot(root) + checkedRelativePath(href);
}

} // namespace rv
