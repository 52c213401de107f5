#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QFile;

namespace rv {

namespace detail {
struct XmlDocumentData;
struct XmlParseResult;
} // namespace detail

class XmlDocument;
class XmlNode;

// A node list as selectNodes and childNodes return it, in document order.
using XmlNodeList = std::vector<XmlNode>;

enum XmlNodeType : int {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
};

// A handle to one node of a document; copies refer to the same node and keep the document
// alive. A default-constructed node is null (what a failed selectSingleNode returns).
// XPath errors and calls on a null node raise AutomationError.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const noexcept { return node_ == nullptr; }
    explicit operator bool() const noexcept { return node_ != nullptr; }

    int nodeType() const;
    QString nodeName() const; // with its prefix ("ectd:ectd"); "#text", "#document", ...
    QString baseName() const; // without the prefix
    QString namespaceURI() const;
    QString text() const;      // the text of the node and all its descendants
    QString nodeValue() const; // attributes, text and comments; empty for elements
    QString xml() const;       // the node's markup

    XmlNode parentNode() const; // null for the document node and removed nodes
    XmlNodeList childNodes() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    XmlDocument ownerDocument() const;

    // attributes.getNamedItem(name).nodeTypedValue: the value of the attribute with this
    // qualified name ("id", "xlink:href"), or nothing when the attribute is absent.
    std::optional<QString> attribute(const QString& qualifiedName) const;
    // What attribute gives for each of these qualified names (UTF-8), in their order, read
    // in one pass over the element's attributes.
    std::vector<std::optional<QString>>
    attributes(std::initializer_list<const char*> qualifiedNames) const;
    // The same into values kept from an earlier read of the same names: a value equal to
    // what its slot holds keeps that text, shared instead of copied again (many records
    // repeat the same dates, versions and statuses).
    void readAttributes(std::initializer_list<const char*> qualifiedNames,
                        std::vector<std::optional<QString>>& values) const;
    // The attribute's value, or the empty text when absent.
    QString attributeText(const QString& qualifiedName) const;
    void setAttribute(const QString& qualifiedName, const QString& value);

    // XPath 1.0, relative to this node; an invalid expression raises.
    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    XmlNode removeChild(const XmlNode& child); // returns the removed node
    XmlNode appendChild(const XmlNode& child); // moves child (of the same document) here
    XmlNode cloneNode(bool deep) const;        // unattached copy in the same document

    friend bool operator==(const XmlNode& a, const XmlNode& b) noexcept
    {
        return a.node_ == b.node_;
    }
    const void* identity() const noexcept { return node_; }

private:
    friend class XmlDocument;
    friend struct detail::XmlDocumentData;
    XmlNode(std::shared_ptr<detail::XmlDocumentData> doc, void* node);

    std::shared_ptr<detail::XmlDocumentData> doc_;
    void* node_ = nullptr; // xmlNodePtr
};

inline size_t qHash(const XmlNode& node, size_t seed = 0) noexcept
{
    return ::qHash(node.identity(), seed);
}

struct XmlParseError {
    long errorCode = 0; // 0 when the last load succeeded
    long line = 0;
    long linepos = 0;
    QString reason;
    QString url;
};

// An XML document object over libxml2. Copies share the same document (like object
// references); cloneDocument() makes an independent deep copy. Nothing is ever loaded from
// the network: external DTDs and entities come only from local files, and when
// externalsRoot is set only from files within that folder.
class XmlDocument {
public:
    XmlDocument();

    // Load switches. Loads are always synchronous; async is kept for callers that set it.
    bool async = false;
    bool validateOnParse = true;   // validate against the DTD when the document has one
    bool resolveExternals = false; // read the external DTD subset and external entities
    // With resolveExternals: entity references are replaced by what they stand for. Without
    // it, only the document type is read (its attribute defaults apply) and references stay
    // references, as they do when externals are not resolved.
    bool substituteEntities = true;
    bool prohibitDTD = false; // "ProhibitDTD": reject any document type declaration
    QString externalsRoot;    // when set, externals are read only from within it
    // Without it, text nodes made only of white space are dropped on load (outside
    // xml:space="preserve"), so indentation never shows up as child nodes.
    bool preserveWhiteSpace = false;

    // setProperty("ProhibitDTD", bool); setProperty("SelectionNamespaces",
    // "xmlns:a='uri' xmlns:b='uri'"). Prefixes declared on the document element are known
    // to XPath without being listed.
    void setProperty(const QString& name, const QVariant& value);

    bool load(const QString& path); // a file path or a file: URL
    // Reads a file the caller opened (where it checked what may be read) from its start; path
    // names it in errors and resolves relative references.
    bool load(QFile& file, const QString& path);
    bool loadXML(const QString& text);
    const XmlParseError& parseError() const;

    XmlNode documentElement() const; // null when nothing is loaded
    XmlNode asNode() const;          // the document node itself
    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;
    QString xml() const; // the whole document's markup
    QString url() const; // what load was given; empty after loadXML
    bool isEmpty() const;

    XmlDocument cloneDocument() const;
    // Expires once no handle holds the document any more.
    std::weak_ptr<const void> lifetime() const { return data_; }

    friend bool operator==(const XmlDocument& a, const XmlDocument& b) noexcept
    {
        return a.data_ == b.data_;
    }

private:
    friend class XmlNode;
    friend class XmlBuilder;
    friend class XmlElementTree;
    explicit XmlDocument(std::shared_ptr<detail::XmlDocumentData> data);
    // Installs what a load of the document at url gave; true when it gave a document.
    bool finishLoad(const detail::XmlParseResult& result, const QString& url);
    std::shared_ptr<detail::XmlDocumentData> data_;
};

// Test hook: called with a document's path once its file is open and its size taken, before
// anything is read (where a test makes it shrink, or fail); an empty hook removes it.
void setDocumentOpenedHookForTesting(std::function<void(const QString&)> hook);

} // namespace rv

Q_DECLARE_METATYPE(rv::XmlNode)
Q_DECLARE_METATYPE(rv::XmlDocument)
