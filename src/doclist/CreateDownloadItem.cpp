#include "doclist/CreateDownloadItem.h"

#include "platform/AutomationError.h"

#include <QLocale>

namespace rv {

namespace {

// attributes.getNamedItem(name).nodeTypedValue: a missing attribute is no object.
QString requiredAttribute(const XmlNode& element, const QString& name)
{
    const std::optional<QString> value = element.attribute(name);
    if (!value)
        raiseError(ErrObjectNotSet);
    return *value;
}

Currency currencyFromText(const QString& text)
{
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

// "F" & id, except that an id beginning with the capital "R" is kept as it is.
QString folderKey(const QString& id)
{
    return id.startsWith(u'R') ? id : QStringLiteral("F") + id;
}

void fillFolder(DownloadItem& item, const XmlNode& element, bool revisions)
{
    item.Title = requiredAttribute(element, QStringLiteral("title"));
    item.TopId = requiredAttribute(element, QStringLiteral("top"));
    item.Key = folderKey(requiredAttribute(element, QStringLiteral("id")));
    item.Token = requiredAttribute(element, QStringLiteral("token"));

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
    auto read = [&](const char* name) { return requiredAttribute(element, QLatin1String(name)); };
    resumeNext([&] { item.XmlNode = element; });
    resumeNext([&] { item.CTDID = read("ID"); });
    resumeNext([&] { item.Title = read("title"); });
    resumeNext([&] { item.TopId = read("top"); });
    resumeNext([&] { item.Key = QStringLiteral("L") + read("id"); });
    resumeNext([&] {
        item.ParentId = QStringLiteral("F") + requiredAttribute(element.parentNode(), "id");
    });
    resumeNext([&] { item.Href = read("href"); });
    resumeNext([&] { item.Variation = read("variation"); });
    resumeNext([&] { item.SerialNumber = read("serial-number"); });
    resumeNext([&] { item.SubmissionDate = read("submission-date"); });
    resumeNext([&] { item.ApplicationVersion = read("application-version"); });
    resumeNext([&] { item.Size = currencyFromText(read("filesize")); });
    resumeNext([&] { item.StringSize = zeroPaddedSize(item.Size); });
    resumeNext([&] { item.Operation = read("operation"); });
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
