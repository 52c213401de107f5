/*
 * Builds the path of a document from a root folder and a relative href. Backslashes become
 * slashes, the root gets a trailing slash, and an href that is empty, absolute or steps out of its
 * folder is refused with an AutomationError carrying ErrInvalidProcedureCall.
 */
#include "DocumentPaths.h"

#include "platform/AutomationError.h"
#include "submission/Href.h"

namespace rv {

QString normalisedRoot(const QString& root)
{
    // An empty root is returned as it is, without a slash added.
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
    // An href of spaces only counts as empty.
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
    // A root of "data\0000" and an href of "m1\a.pdf" give "data/0000/m1/a.pdf".
    return normalisedRoot(root) + checkedRelativePath(href);
}

} // namespace rv
