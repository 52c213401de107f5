#include "listitems/DownloadItem.h"

#include "platform/automation/Environment.h"

#include <array>
#include <cstring>
#include <iterator>

namespace rv {

namespace {

constexpr const char* kExtensions[] = {"pdf", "xml", "mol", "xpt", "oth"};
constexpr int kOtherExtension = 4;
constexpr const char* kStatuses[] = {"current", "current - appended", "deleted", "replaced"};
constexpr int kDeletedStatus = 2;

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether the text lower-cases to this ASCII word. No character outside ASCII lower-cases
// into the letters of the words asked for here, so the ASCII letters alone decide.
bool lowersTo(QStringView text, const char* word)
{
    const qsizetype length = qsizetype(std::strlen(word));
    if (text.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (asciiLower(text[i].unicode()) != char16_t(word[i]))
            return false;
    return true;
}

// The last three characters, lower-cased, name a known extension; "oth" for any other.
int extensionIndex(const QString& href)
{
    const QStringView last = QStringView(href).right(3);
    for (int i = 0; i < kOtherExtension; ++i)
        if (lowersTo(last, kExtensions[i]))
            return i;
    return kOtherExtension;
}

// Statuses without an image of their own show the deleted one.
int statusIndex(const QString& variation)
{
    for (int i = 0; i < int(std::size(kStatuses)); ++i)
        if (variation == QLatin1String(kStatuses[i]))
            return i;
    return kDeletedStatus;
}

// Every image key, made once: extension, status and whether a current document shows as
// modified.
using ImageKeys =
    std::array<std::array<std::array<QString, 2>, std::size(kStatuses)>, std::size(kExtensions)>;

ImageKeys makeImageKeys()
{
    ImageKeys keys;
    for (size_t e = 0; e < std::size(kExtensions); ++e)
        for (size_t s = 0; s < std::size(kStatuses); ++s) {
            const QString key = QLatin1String(kExtensions[e]) + u'-' + QLatin1String(kStatuses[s]);
            keys[e][s][0] = key;
            keys[e][s][1] =
                QString(key).replace(QLatin1String("current"), QLatin1String("modified"));
        }
    return keys;
}

} // namespace

QString DownloadItem::GetImageIndex(bool flag) const
{
    static const ImageKeys keys = makeImageKeys();
    const bool modified = flag && !lowersTo(Operation, "new");
    return keys[extensionIndex(Href)][statusIndex(Variation)][modified ? 1 : 0];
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
