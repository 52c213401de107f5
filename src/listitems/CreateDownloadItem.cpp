#include "listitems/CreateDownloadItem.h"

#include "platform/automation/AutomationError.h"

#include <QLocale>
#include <optional>

namespace rv {

QString folderKey(const QString& id)
{
    return id.startsWith(u'R') ? id : QStringLiteral("F") + id;
}

QString requiredAttribute(const XmlNode& element, const QString& name)
{
    const std::optional<QString> value = element.attribute(name);
    if (!value)
        raiseError(ErrObjectNotSet);
    return *value;
}

namespace {

// Plain digits, as the model writes sizes, read without a locale; nullopt for anything
// else (or more digits than a double holds exactly).
std::optional<double> plainWholeNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return double(value);
}

Currency currencyFromText(const QString& text)
{
    if (const std::optional<double> plain = plainWholeNumber(text))
        return Currency::fromDouble(*plain);
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        raiseError(13);
    return Currency::fromDouble(value);
}

// Format(size, "00000000000000000000").
QString zeroPaddedSize(const Currency& size)
{
    const qint64 units = size.toUnits();
    const QString digits = QString::number(units < 0 ? -units : units).rightJustified(20, u'0');
    return units < 0 ? QStringLiteral("-") + digits : digits;
}

void fillFolder(DownloadItem& item, const XmlNode& element, bool revisions)
{
    const std::vector<std::optional<QString>> values =
        element.attributes({"title", "top", "id", "token"});
    // Read in this order, the first one missing raises.
    const auto required = [&](size_t index) {
        if (!values[index])
            raiseError(ErrObjectNotSet);
        return *values[index];
    };
    item.Title = required(0);
    item.TopId = required(1);
    item.Key = folderKey(required(2));
    item.Token = required(3);

    const XmlNode parent = element.parentNode();
    if (parent && parent.nodeName() == QLatin1String("node")) {
        const QString parentId = requiredAttribute(parent, QStringLiteral("id"));
        if (parentId.left(1).toUpper() == QLatin1String("R") && !revisions)
            item.ParentId = noParentMarker();
        else
            item.ParentId = folderKey(parentId);
    } else {
        item.ParentId = noParentMarker();
    }
}

void fillDocument(DownloadItem& item, const XmlNode& element)
{
    // A missing or unreadable attribute leaves its field as it was.
    enum { ID, Title, Top, Id, Href, Variation, Serial, Date, Version, FileSize, Operation };
    const std::vector<std::optional<QString>> values =
        element.attributes({"ID", "title", "top", "id", "href", "variation", "serial-number",
                            "submission-date", "application-version", "filesize", "operation"});
    const auto read = [&](size_t index, QString& field) {
        if (values[index])
            field = *values[index];
    };
    item.XmlNode = element;
    read(ID, item.CTDID);
    read(Title, item.Title);
    read(Top, item.TopId);
    if (values[Id])
        item.Key = QStringLiteral("L") + *values[Id];
    resumeNext([&] {
        if (std::optional<QString> id = element.parentNode().attribute(QStringLiteral("id")))
            item.ParentId = QStringLiteral("F") + *id;
    });
    read(Href, item.Href);
    read(Variation, item.Variation);
    read(Serial, item.SerialNumber);
    read(Date, item.SubmissionDate);
    read(Version, item.ApplicationVersion);
    if (values[FileSize])
        resumeNext([&] { item.Size = currencyFromText(*values[FileSize]); });
    item.StringSize = zeroPaddedSize(item.Size);
    read(Operation, item.Operation);
}

} // namespace

std::shared_ptr<DownloadItem> CreateDownloadItem(const XmlNode& element, bool revisions)
{
    auto item = std::make_shared<DownloadItem>();
    if (element.nodeName() == QLatin1String("node"))
        fillFolder(*item, element, revisions);
    else
        fillDocument(*item, element);
    return item;
}

} // namespace rv
