/*
 * Turns one model XML element into a DownloadItem: a "node" element becomes a folder, any other
 * element a document. Folders raise on the first missing attribute and take their parent key from
 * an enclosing "node" and the revisions flag. Documents copy only what they can read and may share
 * a DocumentReading, so siblings read in a row look up their folder's id once. Sizes are parsed
 * from text and kept with a fixed-width, zero-padded text.
 */
#include "listitems/CreateDownloadItem.h"

#include "platform/automation/AutomationError.h"

#include <QLocale>
#include <algorithm>
#include <optional>

namespace rv {

QString folderKey(const QString& id)
{
    // For example "12" gives "F12" and "R5" stays "R5".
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
    // Fifteen digits stay below 2^53, so the double is exact; "0042" gives 42, while "-5" or " 7"
    // go on to the locale parsing.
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
    // The C locale goes first so "1234.5" reads the same everywhere; only on failure does the
    // user's locale get a turn, as with "1234,5" under a comma-decimal locale.
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        raiseError(13);
    return Currency::fromDouble(value);
}

// Format(size, "00000000000000000000"), written in place: one text a document.
QString zeroPaddedSize(const Currency& size)
{
    constexpr qsizetype Width = 20;
    const qint64 units = size.toUnits();
    // Counted as negative: the most negative value has no positive counterpart.
    qint64 rest = units < 0 ? units : -units;
    qsizetype digits = 0;
    for (qint64 left = rest; left != 0; left /= 10)
        ++digits;
    const qsizetype sign = units < 0 ? 1 : 0;
    QString text(sign + std::max(Width, digits), u'0');
    QChar* end = text.data() + text.size();
    // Fills from the right: each rest % 10 is zero or negative, so '0' minus it gives the digit.
    // 1234 gives sixteen zeros then "1234"; -5 gives "-", nineteen zeros and "5"; zero gives
    // twenty zeros.
    for (; rest != 0; rest /= 10)
        *--end = QChar(u'0' - int(rest % 10));
    if (sign)
        text[0] = u'-';
    return text;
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
        // The first letter is compared in either case: parent "R2" or "r2" makes this folder a
        // root unless revisions is set, when they become "R2" and "Fr2".
        if (parentId.left(1).toUpper() == QLatin1String("R") && !revisions)
            item.ParentId = noParentMarker();
        else
            item.ParentId = folderKey(parentId);
    } else {
        item.ParentId = noParentMarker();
    }
}

// The id of the document's folder; nothing when the folder has none.
std::optional<QString> folderId(const XmlNode& element, DocumentReading& reading)
{
    const XmlNode parent = element.parentNode();
    // Only the same non-null folder as the previous element's reuses the cached id.
    if (parent.isNull() || parent != reading.parent) {
        // Read before it is kept: a missing folder raises here, as reading its id would.
        reading.parentId = parent.attribute(QStringLiteral("id"));
        reading.parent = parent;
    }
    return reading.parentId;
}

void fillDocument(DownloadItem& item, const XmlNode& element, DocumentReading& reading)
{
    // A missing or unreadable attribute leaves its field as it was.
    enum { ID, Title, Top, Id, Href, Variation, Serial, Date, Version, FileSize, Operation };
    // These names must keep the enum's order, which indexes reading.values.
    element.readAttributes({"ID", "title", "top", "id", "href", "variation", "serial-number",
                            "submission-date", "application-version", "filesize", "operation"},
                           reading.values);
    const std::vector<std::optional<QString>>& values = reading.values;
    const auto read = [&](size_t index, QString& field) {
        if (values[index])
            field = *values[index];
    };
    item.XmlNode = element;
    read(ID, item.CTDID);
    read(Title, item.Title);
    read(Top, item.TopId);
    // Document keys start with "L" and folder keys with "F" or "R", so the two never collide.
    if (values[Id])
        item.Key = QStringLiteral("L") + *values[Id];
    resumeNext([&] {
        if (std::optional<QString> id = folderId(element, reading))
            item.ParentId = QStringLiteral("F") + *id;
    });
    read(Href, item.Href);
    read(Variation, item.Variation);
    read(Serial, item.SerialNumber);
    read(Date, item.SubmissionDate);
    read(Version, item.ApplicationVersion);
    if (values[FileSize])
        resumeNext([&] { item.Size = currencyFromText(*values[FileSize]); });
    // Taken from whatever Size then holds, even when no filesize was read.
    item.StringSize = zeroPaddedSize(item.Size);
    read(Operation, item.Operation);
}

} // namespace

std::shared_ptr<DownloadItem> CreateDownloadItem(const XmlNode& element, bool revisions,
                                                 DocumentReading* reading)
{
    auto item = std::make_shared<DownloadItem>();
    if (element.nodeName() == QLatin1String("node")) {
        fillFolder(*item, element, revisions);
    } else if (reading) {
        fillDocument(*item, element, *reading);
    } else {
        // A one-off reading, so nothing carries over between calls.
        DocumentReading once;
        fillDocument(*item, element, once);
    }
    return item;
}

} // namespace rv
