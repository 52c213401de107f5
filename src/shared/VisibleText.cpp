/*
 * Builds a copy of the text one character at a time, writing each line-breaking or control
 * character as a backslash escape and copying every other character unchanged.
 */
#include "VisibleText.h"

namespace rv {

namespace {

// Writes a backslash, the kind letter, then the code in upper-case hex, padded with zeros to the
// given width: kind 'x', code 0x1B and 2 digits give "\x1B".
QString codeEscape(char kind, char16_t code, int digits)
{
    return QStringLiteral("\\") + QLatin1Char(kind) +
           QString::number(code, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

QString visibleText(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\r')
            visible += QStringLiteral("\\r");
        else if (code == u'\n')
            visible += QStringLiteral("\\n");
        else if (code == u'\t')
            visible += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            visible += codeEscape('x', code, 2);
        else if (code == 0x2028 || code == 0x2029)
            visible += codeEscape('u', code, 4);
        else
            visible += c;
    }
    return visible;
}

} // namespace rv
