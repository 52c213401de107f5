#include "listitems/DownloadItem.h"

#include "platform/automation/Environment.h"

namespace rv {

namespace {

bool isKnownExtension(const QString& ext)
{
    return ext == QLatin1String("pdf") || ext == QLatin1String("xml") ||
           ext == QLatin1String("mol") || ext == QLatin1String("xpt");
}

bool isImageStatus(const QString& variation)
{
    return variation == QLatin1String("current") ||
           variation == QLatin1String("current - appended") ||
           variation == QLatin1String("deleted") || variation == QLatin1String("replaced");
}

} // namespace

QString DownloadItem::GetImageIndex(bool flag) const
{
    QString ext = Href.right(3).toLower();
    if (!isKnownExtension(ext))
        ext = QStringLiteral("oth");
    QString key = ext + u'-' + (isImageStatus(Variation) ? Variation : QStringLiteral("deleted"));
    if (flag && Operation.toLower() != QLatin1String("new"))
        key.replace(QLatin1String("current"), QLatin1String("modified"));
    return key;
}

QString DownloadItem::sizeText() const
{
    return groupedNumberText(Size.toUnits());
}

QString DownloadItem::GetToolTip() const
{
    return QStringLiteral("Serial Number: ") + SerialNumber +
           QStringLiteral(", Submission Date: ") + SubmissionDate + QStringLiteral(", Status: ") +
           Variation + QStringLiteral(", Size: ") + sizeText();
}

QString DownloadItem::GetToolTipText() const
{
    if (!Token.isEmpty())
        return QString(Token).replace(QLatin1String("#45;"), QLatin1String("-"));
    return QStringLiteral("Serial Number: ") + SerialNumber + QStringLiteral("\r\n") +
           QStringLiteral(" Submission Date: ") + SubmissionDate + QStringLiteral("\r\n") +
           QStringLiteral(" Status: ") + Variation + QStringLiteral(", Size: ") + sizeText();
}

} // namespace rv
