#pragma once

#include <QByteArray>
#include <QString>
#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>
#include <memory>

namespace rv::detail {

// Conversions between libxml2's UTF-8 strings and Qt text.

struct XmlFreeDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlOwnedText = std::unique_ptr<xmlChar, XmlFreeDeleter>;

inline QString fromXmlChars(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Text libxml2 allocated for us, freed once converted.
inline QString takeXmlText(xmlChar* text)
{
    const XmlOwnedText owned(text);
    return fromXmlChars(text);
}

inline const xmlChar* xmlChars(const QByteArray& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.constData());
}

} // namespace rv::detail
