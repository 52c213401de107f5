/*
 * Builds an XPath literal for any text, choosing double quotes, then single quotes, and otherwise
 * concat().
 */
#include "platform/xml/XPathLiteral.h"

#include <QStringList>

namespace rv {

QString xpathLiteral(const QString& text)
{
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    // For a"b'c the pieces are a and b'c, giving concat("a",'"',"b'c"), with empty pieces dropped.
    QStringList parts;
    const QStringList pieces = text.split(u'"');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            parts << QStringLiteral("'\"'");
        if (!pieces.at(i).isEmpty())
            parts << u'"' + pieces.at(i) + u'"';
    }
    return QStringLiteral("concat(") + parts.join(u',') + u')';
}

} // namespace rv
