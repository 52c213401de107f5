#include "platform/xml/XmlBuilder.h"

#include "platform/automation/AutomationError.h"
#include "platform/xml/internal/XmlDocumentData.h"

#include <cstring>
#include <libxml/dict.h>

namespace rv {

namespace {

const xmlChar* chars(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

xmlNodePtr asNode(void* node)
{
    return static_cast<xmlNodePtr>(node);
}

// Texts shorter than this fit in a text node's own fields, as libxml2's compact parsing
// stores them.
constexpr size_t kInlineText = 2 * sizeof(void*);

} // namespace

XmlBuilder::XmlBuilder(const char* rootName)
{
    xmlDocPtr doc = xmlNewDoc(chars("1.0"));
    if (!doc)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    // Element and attribute names repeat endlessly: one copy each in the dictionary.
    doc->dict = xmlDictCreate();
    doc_ = doc;
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, chars(rootName), nullptr);
    xmlDocSetRootElement(doc, root);
    root_ = Element(root);
}

XmlBuilder::~XmlBuilder()
{
    if (doc_)
        xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

XmlBuilder::Element XmlBuilder::add(Element parent, const char* name)
{
    xmlNodePtr node = xmlNewDocNode(static_cast<xmlDocPtr>(doc_), nullptr, chars(name), nullptr);
    xmlAddChild(asNode(parent.node_), node);
    return Element(node);
}

XmlBuilder::Element XmlBuilder::add(Element parent, Name name)
{
    auto* interned = static_cast<xmlChar*>(const_cast<void*>(name.interned_));
    xmlNodePtr node =
        xmlNewDocNodeEatName(static_cast<xmlDocPtr>(doc_), nullptr, interned, nullptr);
    xmlAddChild(asNode(parent.node_), node);
    return Element(node);
}

XmlBuilder::Name XmlBuilder::name(const char* text)
{
    return Name(xmlDictLookup(static_cast<xmlDocPtr>(doc_)->dict, chars(text), -1));
}

void XmlBuilder::set(Element element, Name name, const char* utf8Value)
{
    // The name is the document's own interned copy, so the attribute takes it as it is.
    auto* interned = static_cast<xmlChar*>(const_cast<void*>(name.interned_));
    const size_t length = std::strlen(utf8Value);
    if (length >= kInlineText) {
        xmlNewNsPropEatName(asNode(element.node_), nullptr, interned, chars(utf8Value));
        return;
    }
    // A short value is kept inside its text node, where libxml2's compact parsing keeps short
    // texts and which freeing the node knows: one allocation less for most attributes.
    xmlNodePtr text = newText(element);
    auto* inside = reinterpret_cast<xmlChar*>(&text->properties);
    std::memcpy(inside, utf8Value, length + 1);
    text->content = inside;
    attach(element, interned, text);
}

XmlBuilder::Value XmlBuilder::value(const QByteArray& utf8)
{
    const xmlChar* interned = xmlDictLookup(static_cast<xmlDocPtr>(doc_)->dict,
                                            detail::xmlChars(utf8), static_cast<int>(utf8.size()));
    if (!interned)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    return Value(interned);
}

void XmlBuilder::set(Element element, Name name, Value value)
{
    // The text holds the dictionary's copy, which freeing the tree leaves to the dictionary.
    xmlNodePtr text = newText(element);
    text->content = static_cast<xmlChar*>(const_cast<void*>(value.interned_));
    attach(element, static_cast<xmlChar*>(const_cast<void*>(name.interned_)), text);
}

xmlNodePtr XmlBuilder::newText(Element element)
{
    xmlNodePtr text = xmlNewDocText(asNode(element.node_)->doc, nullptr);
    if (!text)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    return text;
}

void XmlBuilder::attach(Element element, xmlChar* internedName, xmlNodePtr text)
{
    xmlAttrPtr attribute =
        xmlNewNsPropEatName(asNode(element.node_), nullptr, internedName, nullptr);
    if (!attribute) {
        xmlFreeNode(text);
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    }
    text->parent = reinterpret_cast<xmlNodePtr>(attribute);
    attribute->children = text;
    attribute->last = text;
}

XmlDocument XmlBuilder::finish()
{
    auto data = std::make_shared<detail::XmlDocumentData>();
    data->replaceTree(static_cast<xmlDocPtr>(doc_), false);
    doc_ = nullptr;
    root_ = Element();
    return XmlDocument(std::move(data));
}

} // namespace rv
