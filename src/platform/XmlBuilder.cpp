/*
 * Builds a libxml2 document top-down from a root element. Element handles wrap nodes, and add
 * appends a new element as the last child of a given parent. Names and Values are interned in the
 * document's own dictionary, so a string used over and over is stored once and handed to nodes by
 * pointer rather than copied. finish passes the whole tree to an XmlDocumentData, after which the
 * builder owns nothing and its destructor frees nothing.
 */
#include "platform/XmlBuilder.h"

#include "platform/AutomationError.h"
#include "platform/XmlDocumentData.h"

#include <libxml/dict.h>

namespace rv {

namespace {

// Adapts C strings to libxml2's unsigned character type without copying.
const xmlChar* chars(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

xmlNodePtr asNode(void* node)
{
    return static_cast<xmlNodePtr>(node);
}

} // namespace

XmlBuilder::XmlBuilder(const char* rootName)
{
    // The document gets version "1.0". A null result raises the builder's out-of-memory error
    // before any dictionary is attached.
    xmlDocPtr doc = xmlNewDoc(chars("1.0"));
    if (!doc)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    // Element and attribute names repeat endlessly: one copy each in the dictionary.
    doc->dict = xmlDictCreate();
    doc_ = doc;
    // The root has no namespace and no content; rootName becomes its tag.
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
    // The new node belongs to the builder's document and goes after any children the parent
    // already has.
    xmlNodePtr node = xmlNewDocNode(static_cast<xmlDocPtr>(doc_), nullptr, chars(name), nullptr);
    xmlAddChild(asNode(parent.node_), node);
    return Element(node);
}

XmlBuilder::Element XmlBuilder::add(Element parent, Name name)
{
    auto* interned = static_cast<xmlChar*>(const_cast<void*>(name.interned_));
    // The EatName call uses the interned pointer itself as the node name instead of allocating a
    // copy, which only works because that pointer is the dictionary's.
    xmlNodePtr node =
        xmlNewDocNodeEatName(static_cast<xmlDocPtr>(doc_), nullptr, interned, nullptr);
    xmlAddChild(asNode(parent.node_), node);
    return Element(node);
}

XmlBuilder::Name XmlBuilder::name(const char* text)
{
    // A length of -1 has the dictionary measure the text up to its terminating zero. The same text
    // always maps to the same pointer, so a Name can be made once and reused for every element.
    return Name(xmlDictLookup(static_cast<xmlDocPtr>(doc_)->dict, chars(text), -1));
}

void XmlBuilder::set(Element element, Name name, const char* utf8Value)
{
    // The name is the document's own interned copy, so the attribute takes it as it is.
    auto* interned = static_cast<xmlChar*>(const_cast<void*>(name.interned_));
    xmlNewNsPropEatName(asNode(element.node_), nullptr, interned, chars(utf8Value));
}

XmlBuilder::Value XmlBuilder::value(const QByteArray& utf8)
{
    // The explicit length means the value is taken as exactly the array's bytes, with no reliance
    // on a terminating zero.
    const xmlChar* interned = xmlDictLookup(static_cast<xmlDocPtr>(doc_)->dict,
                                            detail::xmlChars(utf8), static_cast<int>(utf8.size()));
    if (!interned)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    return Value(interned);
}

void XmlBuilder::set(Element element, Name name, Value value)
{
    auto* interned = static_cast<xmlChar*>(const_cast<void*>(name.interned_));
    // The attribute is created without a value so that the dictionary-backed text node can be
    // attached by hand below.
    xmlAttrPtr attribute = xmlNewNsPropEatName(asNode(element.node_), nullptr, interned, nullptr);
    if (!attribute)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    // The text holds the dictionary's copy, which freeing the tree leaves to the dictionary.
    xmlNodePtr text = xmlNewDocText(static_cast<xmlDocPtr>(doc_), nullptr);
    if (!text)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    text->content = static_cast<xmlChar*>(const_cast<void*>(value.interned_));
    // No library call links the text in, so parent, children and last are set here to make the
    // text the attribute's only child.
    text->parent = reinterpret_cast<xmlNodePtr>(attribute);
    attribute->children = text;
    attribute->last = text;
}

XmlDocument XmlBuilder::finish()
{
    auto data = std::make_shared<detail::XmlDocumentData>();
    // From here the tree belongs to the XmlDocumentData.
    data->replaceTree(static_cast<xmlDocPtr>(doc_), false);
    // Clearing doc_ keeps the destructor from freeing a tree the returned document now holds.
    doc_ = nullptr;
    root_ = Element();
    return XmlDocument(std::move(data));
}

} // namespace rv
