/*
 * Turns one model element into a new shared DownloadItem. An element named "node" is read as a
 * folder and anything else as a document. Folder reading is strict: each required attribute that
 * is absent raises ErrObjectNotSet. Document reading wraps each step in resumeNext, so a step that
 * fails leaves its field as it was and the later steps still run.
 */
#include "doclist/CreateDownloadItem.h"

#include "platform/AutomationError.h"

#include <QLocale>

namespace rv {

// Ids that begin with an upper-case 'R' are kept as they are, and every other id gets an "F"
// prefix: "12" gives "F12" and "R3" stays "R3".
QString folderKey(const QString& id)
{
    return id.startsWith(u'R') ? id : QStringLiteral("F") + id;
}

// An attribute that is present but empty is returned as an empty string. Only a missing attribute
// raises the error.
QString requiredAttribute(const XmlNode& element, const QString& name)
{
    const std::optional<QString> value = element.attribute(name);
    if (!value)
        raiseError(ErrObjectNotSet);
    return *value;
}

namespace {

// The C locale is tried first, so "1234.5" parses anywhere. The user's locale is tried second, so
// "1234,5" also parses under a comma-decimal locale. Surrounding whitespace is trimmed for both
// tries, and if both fail, error 13 is raised.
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
    // The magnitude is padded to 20 digits and the sign goes in front of the padding, so -42 units
    // gives "-" followed by eighteen zeros and "42" (21 characters). rightJustified does not cut
    // longer strings.
    const qint64 units = size.toUnits();
    const QString digits = QString::number(units < 0 ? -units : units).rightJustified(20, u'0');
    return units < 0 ? QStringLiteral("-") + digits : digits;
}

// The four required attributes are read in order. The first missing one raises, and the fields
// after it stay unset.
void fillFolder(DownloadItem& item, const XmlNode& element, bool revisions)
{
    item.Title = requiredAttribute(element, QStringLiteral("title"));
    item.TopId = requiredAttribute(element, QStringLiteral("top"));
    item.Key = folderKey(requiredAttribute(element, QStringLiteral("id")));
    item.Token = requiredAttribute(element, QStringLiteral("token"));

    const XmlNode parent = element.parentNode();
    if (parent && parent.nodeName() == QLatin1String("node")) {
        const QString parentId = requiredAttribute(parent, QStringLiteral("id"));
        // The revision test ignores case, so "r5" also counts here. A revision parent is treated
        // as no parent unless revisions is true, which makes the folder a root.
        if (parentId.left(1).toUpper() == QLatin1String("R") && !revisions)
            item.ParentId = noParentMarker();
        else
            item.ParentId = folderKey(parentId);
    } else {
        // Any parent that is not a "node" element, such as snapshot, also leaves the folder
        // without a parent.
        item.ParentId = noParentMarker();
    }
}

void fillDocument(DownloadItem& item, const XmlNode& element)
{
    // A missing or unreadable attribute leaves its field as it was.
    auto read = [&](const char* name, QString& field) {
        resumeNext([&] {
            if (std::optional<QString> value = element.attribute(QLatin1String(name)))
                field = *value;
        });
    };
    resumeNext([&] { item.XmlNode = element; });
    read("ID", item.CTDID);
    read("title", item.Title);
    read("top", item.TopId);
    resumeNext([&] {
        if (std::optional<QString> id = element.attribute(QStringLiteral("id")))
            item.Key = QStringLiteral("L") + *id;
    });
    resumeNext([&] {
        // The parent's id always gets an "F" prefix here, without folderKey's 'R' rule.
        if (std::optional<QString> id = element.parentNode().attribute(QStringLiteral("id")))
            item.ParentId = QStringLiteral("F") + *id;
    });
    read("href", item.Href);
    read("variation", item.Variation);
    read("serial-number", item.SerialNumber);
    read("submission-date", item.SubmissionDate);
    read("application-version", item.ApplicationVersion);
    resumeNext([&] {
        if (std::optional<QString> size = element.attribute(QStringLiteral("filesize")))
            item.Size = currencyFromText(*size);
    });
    // This must follow the filesize step. If filesize was absent or failed to parse, the padded
    // string is built from whatever Size already held.
    resumeNext([&] { item.StringSize = zeroPaddedSize(item.Size); });
    read("operation", item.Operation);
}

} // namespace

// Raised errors from fillFolder are not caught here, unlike those on the document path.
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
