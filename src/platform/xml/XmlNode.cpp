/*
 * Wraps a libxml2 node pointer in a handle that also holds a shared pointer to the document data,
 * so every handle keeps its document alive. Read methods map libxml node types, names and contents
 * onto DOM-style results; attribute reads compare UTF-8 names in place and can reuse strings
 * already held, to avoid allocating. Methods that change the tree (setAttribute, removeChild,
 * appendChild, cloneNode) report to the XmlTree found with XmlTree::of and hand it nodes that
 * leave the tree, so handles still pointing at them stay usable. A handle without a node raises
 * ErrObjectNotSet through asXml in every method.
 */
#include "platform/automation/AutomationError.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/internal/XmlDocumentData.h"

#include <QVarLengthArray>
#include <array>
#include <bit>
#include <cstring>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>

namespace rv {

namespace {

using detail::fromXmlChars;
using detail::takeXmlText;
using detail::xmlChars;
using detail::XmlTree;

// Each public method starts here, so a null handle raises ErrObjectNotSet rather than
// dereferencing a null pointer.
xmlNodePtr asXml(void* node)
{
    if (!node)
        raiseError(ErrObjectNotSet);
    return static_cast<xmlNodePtr>(node);
}

// A prefix is added only when the namespace has one: name "href" in a namespace with prefix
// "xlink" gives "xlink:href", while a default namespace or no namespace gives "href".
QString qualifiedName(const xmlChar* name, const xmlNs* ns)
{
    const QString local = fromXmlChars(name);
    if (ns && ns->prefix)
        return fromXmlChars(ns->prefix) + u':' + local;
    return local;
}

// HTML documents count as documents too, so xml, parentNode, nextSibling, appendChild and
// cloneNode treat both kinds alike.
bool isDocument(const xmlNode* node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// A declaration inside a document type. Its document type's tables keep pointing at it and
// free it with themselves, so it never leaves its place.
bool isDeclaration(const xmlNode* node)
{
    return node->type == XML_ELEMENT_DECL || node->type == XML_ATTRIBUTE_DECL ||
           node->type == XML_ENTITY_DECL || node->type == XML_NOTATION_NODE ||
           node->type == XML_NAMESPACE_DECL;
}

// appendChild uses this to refuse putting a node under itself or one of its descendants, which
// would link the tree into a cycle; the walk goes from node up through its parents.
bool isAncestorOrSelf(const xmlNode* candidate, const xmlNode* node)
{
    // A node without children is nobody's ancestor: no walk up a deep tree for it, so that
    // building a deep tree one appended node at a time stays linear.
    if (!candidate->children)
        return candidate == node;
    for (; node; node = node->parent) {
        if (node == candidate)
            return true;
    }
    return false;
}

// Whether the attribute's name, with its prefix, is the given UTF-8 text; compared in
// place, as attributes are read far more often than written.
bool hasQualifiedName(const xmlAttr* attr, const char* wanted)
{
    // libxml keeps only the local name here; the prefix sits on the attribute's namespace.
    const char* name = reinterpret_cast<const char*>(attr->name);
    if (!attr->ns || !attr->ns->prefix)
        return std::strcmp(wanted, name) == 0;
    const char* prefix = reinterpret_cast<const char*>(attr->ns->prefix);
    const size_t prefixLength = std::strlen(prefix);
    // For wanted "xlink:href" and prefix "xlink" (length 5): the first five characters match,
    // wanted[5] is ':', and "href" is compared with the local name, so "xlinkhref" or "xlink:hre"
    // do not match.
    return std::strncmp(wanted, prefix, prefixLength) == 0 && wanted[prefixLength] == ':' &&
           std::strcmp(wanted + prefixLength + 1, name) == 0;
}

// The first character of the attribute's qualified name ("prefix:name" or "name").
char qualifiedNameStart(const xmlAttr* attr)
{
    if (!attr->ns || !attr->ns->prefix)
        return static_cast<char>(attr->name[0]);
    const char first = static_cast<char>(attr->ns->prefix[0]);
    // An empty prefix would make the written name start with the colon; this must agree with
    // name[0] as readAttributes groups and compares names.
    return first != '\0' ? first : ':';
}

// The attribute's value as xmlNodeGetContent gives it, read in place when it is one text.
QString attributeValue(xmlAttrPtr attr)
{
    // Entity references or several children go through xmlNodeGetContent, which joins their text
    // into one new buffer.
    const xmlNode* child = attr->children;
    if (child && !child->next &&
        (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
        return fromXmlChars(child->content);
    return takeXmlText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
}

// Whether the UTF-8 text is this text; anything beyond ASCII counts as different, which
// only costs a fresh copy.
bool isSameAsciiText(const xmlChar* utf8, const QString& text)
{
    // Compares one UTF-16 unit with one byte; the UTF-8 text must also end where text ends, so
    // "ab" against "abc" is different.
    for (const QChar c : text) {
        if (*utf8 >= 0x80 || c.unicode() != *utf8)
            return false;
        ++utf8;
    }
    return *utf8 == 0;
}

// The attribute's value, keeping the text already held when it is the same.
void readAttributeValue(xmlAttrPtr attr, std::optional<QString>& held)
{
    const xmlNode* child = attr->children;
    // Reuses the QString held from an earlier read when the single text child spells it exactly,
    // so reading the same attributes into the same vector again allocates nothing.
    if (held && child && !child->next &&
        (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content &&
        isSameAsciiText(child->content, *held))
        return;
    held = attributeValue(attr);
}

xmlAttrPtr findAttribute(xmlNodePtr element, const QString& qualifiedNameText)
{
    // Only elements have attributes; for other nodes attribute falls back to namespaceDeclaration,
    // which also gives nothing for them.
    if (element->type != XML_ELEMENT_NODE)
        return nullptr;
    // Names are short: converted on the stack, as attributes are read by the thousand.
    QVarLengthArray<char, 64> wanted;
    for (const QChar c : qualifiedNameText) {
        // A non-ASCII or NUL character abandons the one-byte-per-character copy and the full UTF-8
        // conversion is used instead; an empty name also reaches it and ends up as the NUL alone.
        if (c.unicode() >= 0x80 || c.unicode() == 0) {
            wanted.clear();
            break;
        }
        wanted.append(char(c.unicode()));
    }
    if (wanted.isEmpty()) {
        const QByteArray utf8 = qualifiedNameText.toUtf8();
        wanted.append(utf8.constData(), utf8.size());
    }
    // hasQualifiedName compares with strcmp, so the text must end in a NUL.
    wanted.append('\0');
    // The first attribute in element order with that name wins.
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (hasQualifiedName(attr, wanted.constData()))
            return attr;
    }
    return nullptr;
}

// A namespace declaration read as the attribute it is written as ("xmlns:xlink").
std::optional<QString> namespaceDeclaration(xmlNodePtr element, const QString& name)
{
    if (element->type != XML_ELEMENT_NODE)
        return std::nullopt;
    const bool isDefault = name == u"xmlns";
    if (!isDefault && !name.startsWith(u"xmlns:"))
        return std::nullopt;
    // "xmlns:" is six characters, so "xmlns:xlink" gives prefix "xlink"; "xmlns" alone looks for
    // the default declaration.
    const QString prefix = isDefault ? QString() : name.mid(6);
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        // The second test keeps "xmlns" from matching a prefixed declaration, and "xmlns:" with an
        // empty prefix from matching the default one, whose prefix is null; the value is the
        // namespace URI.
        if (fromXmlChars(ns->prefix) == prefix && (ns->prefix != nullptr) == !isDefault)
            return fromXmlChars(ns->href);
    }
    return std::nullopt;
}

// Links child as the last child of parent without merging adjacent text nodes, which would
// free a node that handles may still hold.
void linkLast(xmlNodePtr parent, xmlNodePtr child)
{
    // Only child's own links and the parent's ends are set; child's old neighbours are not
    // touched, so it must already be out of any list, as appendChild and setAttribute make sure.
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

QString serialize(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    // A buffer or save context that cannot be made gives an empty string rather than an error.
    if (!buffer)
        return {};
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", 0);
    if (save) {
        xmlSaveTree(save, node);
        xmlSaveClose(save);
    }
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                     xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

} // namespace

// doc_ keeps the document data alive for as long as any handle to one of its nodes exists.
XmlNode::XmlNode(std::shared_ptr<detail::XmlDocumentData> doc, void* node)
    : doc_(std::move(doc)), node_(node)
{
}

int XmlNode::nodeType() const
{
    const xmlNodePtr node = asXml(node_);
    // libxml's type numbers up to XML_NOTATION_NODE are the DOM's (element 1, text 3, comment 8),
    // so they pass through; a DTD and an HTML document are mapped to their DOM types and any other
    // type is NODE_INVALID.
    switch (node->type) {
    case XML_DTD_NODE:
        return NODE_DOCUMENT_TYPE;
    case XML_HTML_DOCUMENT_NODE:
        return NODE_DOCUMENT;
    default:
        return node->type <= XML_NOTATION_NODE ? static_cast<int>(node->type) : NODE_INVALID;
    }
}

QString XmlNode::nodeName() const
{
    const xmlNodePtr node = asXml(node_);
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return qualifiedName(node->name, node->ns);
    case XML_ATTRIBUTE_NODE:
        return qualifiedName(node->name, reinterpret_cast<xmlAttrPtr>(node)->ns);
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE:
        return QStringLiteral("#document-fragment");
    default:
        // Other named types, such as processing instructions, entity references and document
        // types, use the node's own name.
        return fromXmlChars(node->name);
    }
}

QString XmlNode::baseName() const
{
    const xmlNodePtr node = asXml(node_);
    // The local name without prefix for named types; text, comments and documents give an empty
    // string.
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
    case XML_DTD_NODE:
        return fromXmlChars(node->name);
    default:
        return {};
    }
}

QString XmlNode::namespaceURI() const
{
    const xmlNodePtr node = asXml(node_);
    // Only elements and attributes carry a namespace; one without any gives an empty string.
    if (node->type == XML_ELEMENT_NODE && node->ns)
        return fromXmlChars(node->ns->href);
    if (node->type == XML_ATTRIBUTE_NODE && reinterpret_cast<xmlAttrPtr>(node)->ns)
        return fromXmlChars(reinterpret_cast<xmlAttrPtr>(node)->ns->href);
    return {};
}

QString XmlNode::text() const
{
    // For an element this is all text below it joined in document order.
    return takeXmlText(xmlNodeGetContent(asXml(node_)));
}

QString XmlNode::nodeValue() const
{
    const xmlNodePtr node = asXml(node_);
    // Only these types have a value, as in the DOM; an element gives an empty string, with its
    // text available from text.
    switch (node->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return takeXmlText(xmlNodeGetContent(node));
    default:
        return {};
    }
}

QString XmlNode::xml() const
{
    const xmlNodePtr node = asXml(node_);
    // A whole document is written by XmlDocument::xml so both give the same text.
    if (isDocument(node))
        return XmlDocument(doc_).xml();
    QString text = serialize(node);
    // The document model writes an attribute as name="value", without the separating blank.
    if (node->type == XML_ATTRIBUTE_NODE && text.startsWith(u' '))
        text.remove(0, 1);
    return text;
}

XmlNode XmlNode::parentNode() const
{
    const xmlNodePtr node = asXml(node_);
    // libxml stores an attribute's element as its parent, but in the DOM an attribute has no
    // parent, so a null handle is returned.
    if (node->type == XML_ATTRIBUTE_NODE || isDocument(node) || !node->parent)
        return {};
    return XmlNode(doc_, node->parent);
}

XmlNodeList XmlNode::childNodes() const
{
    const xmlNodePtr node = asXml(node_);
    XmlNodeList children;
    if (node->type == XML_ENTITY_REF_NODE || node->type == XML_ENTITY_DECL)
        return children; // the declaration's content belongs to the document type
    // Every kind of child is listed, text and comments included, as a snapshot that later changes
    // do not update.
    for (xmlNodePtr child = node->children; child; child = child->next)
        children.push_back(XmlNode(doc_, child));
    return children;
}

XmlNode XmlNode::firstChild() const
{
    const xmlNodePtr node = asXml(node_);
    // Entity references and declarations give no first child, keeping firstChild in step with
    // childNodes.
    if (node->type == XML_ENTITY_REF_NODE || node->type == XML_ENTITY_DECL || !node->children)
        return {};
    return XmlNode(doc_, node->children);
}

XmlNode XmlNode::nextSibling() const
{
    const xmlNodePtr node = asXml(node_);
    // An attribute's next in libxml is the next attribute of its element, which the DOM does not
    // count as a sibling.
    if (node->type == XML_ATTRIBUTE_NODE || isDocument(node) || !node->next)
        return {};
    return XmlNode(doc_, node->next);
}

XmlDocument XmlNode::ownerDocument() const
{
    // Called only for its check, so a null handle raises rather than giving a document.
    asXml(node_);
    return XmlDocument(doc_);
}

std::optional<QString> XmlNode::attribute(const QString& qualifiedNameText) const
{
    const xmlNodePtr node = asXml(node_);
    if (xmlAttrPtr attr = findAttribute(node, qualifiedNameText))
        return attributeValue(attr);
    // libxml keeps namespace declarations apart from attributes, in nsDef, so they are looked up
    // only when no real attribute has the name.
    return namespaceDeclaration(node, qualifiedNameText);
}

std::vector<std::optional<QString>>
XmlNode::attributes(std::initializer_list<const char*> qualifiedNames) const
{
    std::vector<std::optional<QString>> values;
    // The vector is filled in the order of the names, one entry each.
    readAttributes(qualifiedNames, values);
    return values;
}

void XmlNode::readAttributes(std::initializer_list<const char*> qualifiedNames,
                             std::vector<std::optional<QString>>& values) const
{
    const xmlNodePtr node = asXml(node_);
    // Entries left from an earlier call are kept so readAttributeValue can reuse equal strings;
    // every entry is set again below.
    values.resize(qualifiedNames.size());
    QVarLengthArray<bool, 16> found(qsizetype(qualifiedNames.size()), false);
    size_t missing = qualifiedNames.size();
    if (node->type == XML_ELEMENT_NODE) {
        // A record's element carries dozens of attributes read by a dozen names: the names
        // are grouped by their first character, so that most attributes are turned away by
        // one look-up before any name is compared.
        constexpr size_t Groups = 32;
        // Names {"id", "x", "name"} land in groups 'i' % 32 = 9, 'x' % 32 = 24 and 'n' % 32 = 14
        // as bits 0, 1 and 2; an attribute named "name" then tries only candidate 2.
        std::array<quint64, Groups> byFirst{}; // bit i: name i starts so
        // A 64-bit mask holds one bit per name, so more names fall back to trying each one.
        const bool grouped = qualifiedNames.size() <= 64;
        if (grouped) {
            size_t index = 0;
            for (const char* name : qualifiedNames)
                byFirst[static_cast<unsigned char>(name[0]) % Groups] |= quint64(1) << index++;
        }
        const char* const* names = qualifiedNames.begin();
        // The walk stops once every name is found.
        for (xmlAttrPtr attr = node->properties; attr && missing > 0; attr = attr->next) {
            const char first = qualifiedNameStart(attr);
            const auto take = [&](size_t index) {
                // Names that share a group but start with another character are turned away by the
                // cheap first-character test before any full comparison.
                if (!found[qsizetype(index)] && names[index][0] == first &&
                    hasQualifiedName(attr, names[index])) {
                    found[qsizetype(index)] = true;
                    --missing;
                    readAttributeValue(attr, values[index]);
                }
            };
            if (grouped) {
                // candidates &= candidates - 1 clears the lowest set bit, and countr_zero gives
                // its index, so each candidate is tried once, lowest index first.
                for (quint64 candidates = byFirst[static_cast<unsigned char>(first) % Groups];
                     candidates != 0; candidates &= candidates - 1)
                    take(size_t(std::countr_zero(candidates)));
            } else {
                for (size_t index = 0; index < qualifiedNames.size(); ++index)
                    take(index);
            }
        }
    }
    size_t index = 0;
    // A name not found among the attributes is tried as a namespace declaration when it starts
    // with "xmlns"; any other gets nullopt, replacing what an earlier call left.
    for (const char* name : qualifiedNames) {
        if (!found[qsizetype(index)])
            values[index] = std::strncmp(name, "xmlns", 5) == 0
                                ? namespaceDeclaration(node, QString::fromUtf8(name))
                                : std::nullopt;
        ++index;
    }
}

QString XmlNode::attributeText(const QString& qualifiedNameText) const
{
    return attribute(qualifiedNameText).value_or(QString());
}

void XmlNode::setAttribute(const QString& qualifiedNameText, const QString& value)
{
    const xmlNodePtr node = asXml(node_);
    if (node->type != XML_ELEMENT_NODE)
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("Only elements have attributes."));
    XmlTree* tree = XmlTree::of(node);
    const QByteArray utf8Value = value.toUtf8();
    tree->changed();
    // Only the first attribute with the name is changed.
    if (xmlAttrPtr attr = findAttribute(node, qualifiedNameText)) {
        // The ID table finds the entry by the old value, so drop it before the value goes.
        const bool isId = attr->atype == XML_ATTRIBUTE_ID;
        if (isId)
            xmlRemoveID(node->doc, attr);
        // Setting a value frees the attribute's text nodes; keep them for handles that hold them.
        while (xmlNodePtr child = attr->children) {
            xmlUnlinkNode(child);
            tree->adopt(child);
        }
        // The new text is linked directly rather than merged, so the adopted old text nodes stay
        // separate and intact.
        linkLast(reinterpret_cast<xmlNodePtr>(attr), xmlNewDocText(node->doc, xmlChars(utf8Value)));
        if (isId)
            xmlAddID(nullptr, node->doc, xmlChars(utf8Value), attr);
        return;
    }
    // A prefixed name whose prefix is declared on the element or an ancestor gets that namespace
    // and just the local part; a leading colon or an undeclared prefix falls through and the whole
    // text, colon included, becomes a plain attribute name.
    const int colon = qualifiedNameText.indexOf(u':');
    if (colon > 0) {
        const QByteArray prefix = qualifiedNameText.left(colon).toUtf8();
        if (xmlNsPtr ns = xmlSearchNs(node->doc, node, xmlChars(prefix))) {
            xmlNewNsProp(node, ns, xmlChars(qualifiedNameText.mid(colon + 1).toUtf8()),
                         xmlChars(utf8Value));
            return;
        }
    }
    xmlNewProp(node, xmlChars(qualifiedNameText.toUtf8()), xmlChars(utf8Value));
}

XmlNodeList XmlNode::selectNodes(const QString& xpath) const
{
    const xmlNodePtr node = asXml(node_);
    XmlNodeList result;
    for (xmlNodePtr selected : XmlTree::of(node)->select(node, xpath))
        result.push_back(XmlNode(doc_, selected));
    return result;
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const
{
    const xmlNodePtr node = asXml(node_);
    const std::vector<xmlNodePtr> selected = XmlTree::of(node)->select(node, xpath);
    // The first selected node, or a null handle when nothing matches.
    return selected.empty() ? XmlNode() : XmlNode(doc_, selected.front());
}

XmlNode XmlNode::removeChild(const XmlNode& child)
{
    const xmlNodePtr node = asXml(node_);
    const xmlNodePtr removed = asXml(child.node_);
    // Only a direct child can be removed; an attribute names its element as parent but is not one
    // of its children.
    if (removed->parent != node || removed->type == XML_ATTRIBUTE_NODE)
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("The node to remove is not a child of this node."));
    if (isDeclaration(removed))
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("A declaration cannot be removed."));
    XmlTree* tree = XmlTree::of(removed);
    xmlUnlinkNode(removed);
    tree->changed();
    // Keep the declarations of the prefixes it uses, which lived on its old ancestors.
    if (removed->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(removed->doc, removed);
    // The unlinked node goes to the tree rather than being freed, so the returned handle, and any
    // other, still works.
    tree->adopt(removed);
    return child;
}

XmlNode XmlNode::appendChild(const XmlNode& child)
{
    const xmlNodePtr node = asXml(node_);
    const xmlNodePtr moved = asXml(child.node_);
    // Nodes are not imported across documents; both must share one libxml document.
    if (moved->doc != node->doc)
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("The node belongs to another document."));
    const bool parentTakesChildren =
        node->type == XML_ELEMENT_NODE || isDocument(node) || node->type == XML_DOCUMENT_FRAG_NODE;
    const bool childCanMove = moved->type != XML_ATTRIBUTE_NODE && !isDocument(moved) &&
                              moved->type != XML_DTD_NODE && !isDeclaration(moved);
    // Only elements, documents and fragments take children, and attributes, documents, document
    // types and declarations never move.
    if (!parentTakesChildren || !childCanMove || isAncestorOrSelf(moved, node))
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("This node cannot be inserted here."));
    if (isDocument(node) && moved->type == XML_ELEMENT_NODE) {
        xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node));
        // A document holds one root element; appending its present root again is allowed and moves
        // it to the end.
        if (root && root != moved)
            throw AutomationError(ErrInvalidProcedureCall,
                                  QStringLiteral("The document already has a root element."));
    }
    XmlTree* tree = XmlTree::of(node);
    // A linked node is taken out of its old place first; a node without a parent, such as a clone
    // or a removed node, is reported to the tree with placed instead.
    if (moved->parent)
        xmlUnlinkNode(moved);
    else
        tree->placed(moved);
    linkLast(node, moved);
    tree->reordered(moved);
    tree->changed();
    // After the move its prefixes must resolve among its new ancestors, so their declarations are
    // brought along or added.
    if (moved->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(moved->doc, moved);
    return child;
}

XmlNode XmlNode::cloneNode(bool deep) const
{
    const xmlNodePtr node = asXml(node_);
    // A document is copied whole by XmlDocument::cloneDocument and handed back as its node.
    if (isDocument(node))
        return XmlDocument(doc_).cloneDocument().asNode();
    // Attributes and namespace declarations come along either way, as in the DOM.
    xmlNodePtr copy = xmlDocCopyNode(node, node->doc, deep ? 1 : 2);
    if (!copy)
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("This node cannot be copied."));
    XmlTree* tree = XmlTree::of(node);
    // The parentless copy is given to the tree, which keeps it until it is appended somewhere.
    tree->adopt(copy);
    tree->reordered(copy);
    return XmlNode(doc_, copy);
}

} // namespace rv
