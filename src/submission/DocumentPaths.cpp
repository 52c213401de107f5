/*
 * Turns hrefs into document paths under a root and throws AutomationError with the reason for any
 * href that could reach outside it. documentPath relies on normalisedRoot for the trailing "/" and
 * on checkedRelativePath for the href check.
 */
#include "DocumentPaths.h"

#include "Href.h"
#include "platform/automation/AutomationError.h"

namespace rv {

QString normalizePath(const QString& path)
{
    QString result = path;
    return result.replace(u'\\', u'/');
}

QString normalisedRoot(const QString& root)
{
    if (root.isEmpty())
        return root;
    QString result = normalizePath(root);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString checkedRelativePath(const QString& href)
{
    QString path = normalizePath(href);
    const auto unsafe = [&](const QString& why) {
        return AutomationError(ErrInvalidProcedureCall,
                               QStringLiteral("Unsafe path \"%1\": %2").arg(href, why));
    };
    // The text is trimmed only for this test: a path of spaces alone is refused, but the path that
    // is returned keeps its spaces.
    if (path.trimmed().isEmpty())
        throw unsafe(QStringLiteral("the path is empty"));
    // Any ".." step is refused, even one that stays below the root: the root is all a job
    // may read or write.
    switch (classifyHref(path)) {
    case HrefKind::Rooted:
    case HrefKind::SchemeOrDrive:
        throw unsafe(QStringLiteral("the path is absolute"));
    case HrefKind::Climbing:
    case HrefKind::LeavesFolder:
        throw unsafe(QStringLiteral("the path leaves its folder"));
    // Empty cannot arrive here, because blank text was refused above. It is listed so that every
    // kind is handled.
    case HrefKind::Empty:
    case HrefKind::Relative:
        break;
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
