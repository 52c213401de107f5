/*
 * Classifies an href by its text alone, and one template serves both UTF-16 and byte text. It
 * checks for a leading separator, then for a scheme or drive prefix, then walks the steps while
 * tracking the depth below the folder.
 */
#include "Href.h"

namespace rv {

namespace {

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    return static_cast<unsigned char>(c);
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// True when a letter is followed by letters, digits, "+", "." or "-" up to a ":". So "c:/x" and
// "http:" match, but "a/b:c" does not, since "/" stops the scan.
template <class Text> bool startsWithSchemeOrDrive(Text href)
{
    if (href.isEmpty() || !isAsciiLetter(unitOf(href.front())))
        return false;
    for (qsizetype i = 1; i < href.size(); ++i) {
        const char16_t c = unitOf(href[i]);
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

template <class Text> HrefKind classified(Text href)
{
    if (href.isEmpty())
        return HrefKind::Empty;
    if (isSeparator(unitOf(href.front())))
        return HrefKind::Rooted;
    if (startsWithSchemeOrDrive(href))
        return HrefKind::SchemeOrDrive;
    // The depth below the folder after each step; "." and empty steps stay where they are.
    qsizetype depth = 0;
    bool climbs = false;
    // start runs up to size inclusive, so a trailing separator yields one last empty step. For
    // example, "a/../.." goes to depth 1, then 0, then -1, and is LeavesFolder.
    for (qsizetype start = 0; start <= href.size();) {
        qsizetype end = start;
        while (end < href.size() && !isSeparator(unitOf(href[end])))
            ++end;
        const qsizetype length = end - start;
        const bool dot = length >= 1 && unitOf(href[start]) == u'.';
        if (length == 2 && dot && unitOf(href[start + 1]) == u'.') {
            climbs = true;
            if (--depth < 0)
                return HrefKind::LeavesFolder;
        } else if (length > 0 && !(length == 1 && dot)) {
            ++depth;
        }
        start = end + 1;
    }
    return climbs ? HrefKind::Climbing : HrefKind::Relative;
}

} // namespace

HrefKind classifyHref(QStringView href)
{
    return classified(href);
}

HrefKind classifyHref(QByteArrayView href)
{
    return classified(href);
}

} // namespace rv
