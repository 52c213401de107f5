#include "platform/xml/XmlElementTree.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/internal/XmlDocumentData.h"
#include "platform/xml/internal/XmlParse.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <libxml/entities.h>
#include <libxml/parserInternals.h>
#include <memory>
#include <vector>

namespace rv {

namespace {

QByteArrayView chars(const xmlChar* text)
{
    return text ? QByteArrayView(reinterpret_cast<const char*>(text)) : QByteArrayView();
}

QByteArrayView chars(const xmlChar* begin, const xmlChar* end)
{
    return {reinterpret_cast<const char*>(begin), end - begin};
}

// What the SAX callbacks read into, and whether the document turned out not to be plain.
struct Reading {
    XmlElementTree& tree;
    bool plain = true;
};

Reading& readingOf(void* context)
{
    return *static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void notPlain(void* context)
{
    readingOf(context).plain = false;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// An attribute value as the parser hands it over without substituting entities: an "&" it
// read (as "&amp;" or "&#38;") comes as "&#38;", a reference to any other entity as itself.
std::optional<QByteArray> attributeValue(QByteArrayView given)
{
    QByteArray value;
    value.reserve(given.size());
    for (qsizetype at = 0; at < given.size();) {
        const qsizetype amp = given.indexOf('&', at);
        if (amp < 0) {
            value += given.sliced(at);
            break;
        }
        if (!given.sliced(amp).startsWith("&#38;"))
            return std::nullopt;
        value += given.sliced(at, amp - at);
        value += '&';
        at = amp + 5;
    }
    return value;
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                    int, const xmlChar**, int attributeCount, int defaulted,
                    const xmlChar** attributes)
{
    Reading& reading = readingOf(context);
    reading.tree.openElement(chars(prefix), chars(localName));
    // Values the document type supplies are not kept, as a document tree keeps none without
    // the document type read whole.
    for (int i = 0; i < attributeCount - defaulted; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const QByteArrayView given = chars(attribute[3], attribute[4]);
        if (!given.contains('&')) {
            reading.tree.addAttribute(chars(attribute[1]), chars(attribute[0]), given);
            continue;
        }
        const std::optional<QByteArray> value = attributeValue(given);
        if (!value)
            return notPlain(context);
        reading.tree.addAttribute(chars(attribute[1]), chars(attribute[0]), *value);
    }
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    readingOf(context).tree.closeElement();
}

void onText(void* context, const xmlChar* text, int length)
{
    readingOf(context).tree.addText(chars(text, text + length));
}

void onEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                         xmlChar*)
{
    notPlain(context);
}

void onUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                 const xmlChar*)
{
    notPlain(context);
}

void onReference(void* context, const xmlChar*)
{
    notPlain(context);
}

xmlSAXHandler plainReader()
{
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &onStartElement;
    handler.endElementNs = &onEndElement;
    handler.characters = &onText;
    handler.ignorableWhitespace = &onText;
    handler.cdataBlock = &onText;
    handler.entityDecl = &onEntityDeclaration;
    handler.unparsedEntityDecl = &onUnparsedEntityDeclaration;
    handler.reference = &onReference;
    return handler;
}

struct NodeListDeleter {
    void operator()(xmlNodePtr list) const { xmlFreeNodeList(list); }
};
using OwnedNodes = std::unique_ptr<xmlNode, NodeListDeleter>;

// Elements, or references that may stand for some: more than text.
bool holdsMarkup(xmlEntityPtr entity)
{
    const char* text = reinterpret_cast<const char*>(entity->content);
    return text && std::strpbrk(text, "<&");
}

// The nodes an entity's text makes where it is referred to, read in the context of the
// element there: the nodes libxml2 keeps with the entity lack the namespaces in scope at the
// reference, so that a prefixed name in them would lose its prefix.
OwnedNodes nodesInContext(xmlEntityPtr entity, xmlNodePtr context)
{
    xmlNodePtr list = nullptr;
    // The text was read whole with the document already; there is nothing to report.
    const detail::XmlErrorCapture quiet;
    const xmlParserErrors result = xmlParseInNodeContext(
        context, reinterpret_cast<const char*>(entity->content),
        static_cast<int>(std::strlen(reinterpret_cast<const char*>(entity->content))),
        XML_PARSE_NONET, &list);
    OwnedNodes nodes(list);
    return result == XML_ERR_OK ? std::move(nodes) : OwnedNodes();
}

// The elements below top, with what a document tree gives of each, in document order; what
// an entity reference stands for, elements included, in its place, as a substituting parse
// would give it.
void copyElements(xmlNodePtr top, XmlElementTree& tree)
{
    const auto nsPrefix = [](const xmlNs* ns) { return ns ? chars(ns->prefix) : QByteArrayView(); };
    // The nodes to go on with at each level, without recursion: documents may nest deeper
    // than the stack allows.
    struct Level {
        xmlNodePtr next;
        xmlNodePtr context;  // for nodes read from an entity: the element they stand in
        xmlEntityPtr entity; // whose text the nodes were read from, if any
        bool element;        // the level ends an element
        OwnedNodes nodes;    // what was read for the level, freed with it
    };
    std::vector<Level> levels;
    levels.push_back({top, nullptr, nullptr, false, {}});
    while (!levels.empty()) {
        Level& level = levels.back();
        xmlNodePtr node = level.next;
        if (!node) {
            if (level.element)
                tree.closeElement();
            levels.pop_back();
            continue;
        }
        level.next = node == top ? nullptr : node->next;
        const xmlNodePtr context = level.context ? level.context : node->parent;
        if (node->type == XML_ELEMENT_NODE) {
            tree.openElement(nsPrefix(node->ns), chars(node->name));
            for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                const detail::XmlOwnedText value(
                    xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
                tree.addAttribute(nsPrefix(attr->ns), chars(attr->name), chars(value.get()));
            }
            levels.push_back({node->children, level.context, nullptr, true, {}});
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            tree.addText(chars(node->content));
        } else if (node->type == XML_ENTITY_REF_NODE) {
            xmlEntityPtr entity = xmlGetDocEntity(node->doc, node->name);
            const bool within = std::any_of(levels.begin(), levels.end(), [&](const Level& l) {
                return entity && l.entity == entity;
            });
            OwnedNodes nodes;
            if (entity && !within && holdsMarkup(entity))
                nodes = nodesInContext(entity, context);
            if (nodes) {
                xmlNodePtr firstNode = nodes.get();
                levels.push_back({firstNode, context, entity, false, std::move(nodes)});
            } else {
                const detail::XmlOwnedText value(xmlNodeGetContent(node));
                tree.addText(chars(value.get()));
            }
        }
    }
}

} // namespace

bool XmlElementTree::load(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *this = XmlElementTree();
        return false;
    }
    return load(file, path);
}

bool XmlElementTree::load(QFile& file, const QString& path)
{
    // Nothing is set aside by the size the file claims: the tree grows with what is read.
    *this = XmlElementTree();
    Reading reading{*this};
    const bool read = detail::parseXmlFileEvents(file, path, plainReader(), &reading);
    if (!read || !reading.plain || items_.empty() || open_ >= 0) {
        *this = XmlElementTree();
        return false;
    }
    return true;
}

XmlElementTree XmlElementTree::fromDocument(const XmlDocument& document)
{
    XmlElementTree tree;
    if (xmlNodePtr root = xmlDocGetRootElement(document.data_->tree->doc()))
        copyElements(root, tree);
    return tree;
}

XmlElementTree::Span XmlElementTree::store(QByteArrayView prefix, QByteArrayView localName)
{
    const Span span{bytes_.size(),
                    prefix.isEmpty() ? localName.size() : prefix.size() + 1 + localName.size()};
    if (!prefix.isEmpty()) {
        bytes_.append(prefix);
        bytes_.append(':');
    }
    bytes_.append(localName);
    bytes_.append('\0');
    return span;
}

int XmlElementTree::append(Item item)
{
    const int index = static_cast<int>(items_.size());
    item.parent = open_;
    if (open_ >= 0) {
        Item& parent = items_[static_cast<size_t>(open_)];
        if (parent.lastChild >= 0)
            items_[static_cast<size_t>(parent.lastChild)].next = index;
        else
            parent.firstChild = index;
        parent.lastChild = index;
    }
    items_.push_back(item);
    return index;
}

void XmlElementTree::openElement(QByteArrayView prefix, QByteArrayView localName)
{
    // Only one document element.
    if (open_ < 0 && !items_.empty())
        return;
    Item item;
    item.text = store(prefix, localName);
    item.firstAttribute = static_cast<int>(attributes_.size());
    open_ = append(item);
}

void XmlElementTree::addAttribute(QByteArrayView prefix, QByteArrayView localName,
                                  QByteArrayView value)
{
    if (open_ < 0)
        return;
    const Span name = store(prefix, localName);
    attributes_.push_back({name, store({}, value)});
    ++items_[static_cast<size_t>(open_)].attributeCount;
}

void XmlElementTree::addText(QByteArrayView text)
{
    if (open_ < 0 || text.isEmpty())
        return;
    const int last = items_[static_cast<size_t>(open_)].lastChild;
    if (last >= 0) {
        Item& previous = items_[static_cast<size_t>(last)];
        // Text read in pieces is one text, as the pieces lie one after the other.
        if (!previous.element && previous.text.offset + previous.text.size + 1 == bytes_.size()) {
            bytes_.chop(1);
            bytes_.append(text);
            bytes_.append('\0');
            previous.text.size += text.size();
            return;
        }
    }
    Item item;
    item.element = false;
    item.text = store({}, text);
    append(item);
}

void XmlElementTree::closeElement()
{
    if (open_ >= 0)
        open_ = items_[static_cast<size_t>(open_)].parent;
}

int XmlElementTree::nextElement(int item) const
{
    while (item >= 0 && !items_[static_cast<size_t>(item)].element)
        item = items_[static_cast<size_t>(item)].next;
    return item;
}

XmlElementTree::Node XmlElementTree::Node::firstChild() const
{
    if (!tree_)
        return {};
    const int child = tree_->nextElement(tree_->items_[static_cast<size_t>(item_)].firstChild);
    return child < 0 ? Node() : Node(tree_, child);
}

XmlElementTree::Node XmlElementTree::Node::nextSibling() const
{
    if (!tree_)
        return {};
    const int next = tree_->nextElement(tree_->items_[static_cast<size_t>(item_)].next);
    return next < 0 ? Node() : Node(tree_, next);
}

XmlElementTree::Node XmlElementTree::Node::parentNode() const
{
    if (!tree_)
        return {};
    const int parent = tree_->items_[static_cast<size_t>(item_)].parent;
    return parent < 0 ? Node() : Node(tree_, parent);
}

QByteArrayView XmlElementTree::Node::nameUtf8() const
{
    return tree_ ? tree_->view(tree_->items_[static_cast<size_t>(item_)].text) : QByteArrayView();
}

std::optional<QByteArrayView>
XmlElementTree::Node::attributeUtf8(QByteArrayView qualifiedName) const
{
    if (!tree_)
        return std::nullopt;
    const Item& item = tree_->items_[static_cast<size_t>(item_)];
    for (int i = 0; i < item.attributeCount; ++i) {
        const Attribute& attribute =
            tree_->attributes_[static_cast<size_t>(item.firstAttribute + i)];
        if (tree_->view(attribute.name) == qualifiedName)
            return tree_->view(attribute.value);
    }
    return std::nullopt;
}

std::optional<QString> XmlElementTree::Node::attribute(const QString& qualifiedName) const
{
    const std::optional<QByteArrayView> value = attributeUtf8(qualifiedName.toUtf8());
    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
}

QByteArray XmlElementTree::Node::textUtf8() const
{
    if (!tree_)
        return {};
    const auto& items = tree_->items_;
    const int first = items[static_cast<size_t>(item_)].firstChild;
    // A lone text, the usual case, is read straight.
    if (first >= 0 && !items[static_cast<size_t>(first)].element &&
        items[static_cast<size_t>(first)].next < 0)
        return tree_->view(items[static_cast<size_t>(first)].text).toByteArray();
    QByteArray text;
    // Depth-first without recursion: documents may nest deeper than the stack allows.
    int item = first;
    while (item >= 0) {
        const Item& current = items[static_cast<size_t>(item)];
        if (!current.element)
            text += tree_->view(current.text);
        if (current.element && current.firstChild >= 0) {
            item = current.firstChild;
            continue;
        }
        while (item >= 0 && items[static_cast<size_t>(item)].next < 0) {
            item = items[static_cast<size_t>(item)].parent;
            if (item == item_)
                return text;
        }
        if (item < 0)
            return text;
        item = items[static_cast<size_t>(item)].next;
    }
    return text;
}

const void* XmlElementTree::Node::identity() const noexcept
{
    return tree_ ? &tree_->items_[static_cast<size_t>(item_)] : nullptr;
}

} // namespace rv
