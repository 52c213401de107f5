#include "TransferPaths.h"

#include "platform/AutomationError.h"

#include <QRegularExpression>

namespace rv {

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

bool isWebAddress(const QString& path)
{
    return path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"));
}

QString checkedRelativePath(const QString& href)
{
    QString path = href;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto unsafe = [&](const QString& why) {
        return AutomationError(ErrInvalidProcedureCall,
                               QStringLiteral("Unsafe path \"%1\": %2").arg(href, why));
    };
    if (path.trimmed().isEmpty())
        throw unsafe(QStringLiteral("the path is empty"));
    static const QRegularExpression driveOrScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (path.startsWith(QLatin1Char('/')) || driveOrScheme.match(path).hasMatch())
        throw unsafe(QStringLiteral("the path is absolute"));
    const auto segments = QStringView(path).split(QLatin1Char('/'));
    for (const auto& segment : segments) {
        if (segment == QLatin1String(".."))
            throw unsafe(QStringLiteral("the path leaves its folder"));
    }
    return path;
}

} // namespace rv
