#include "platform/automation/AutomationError.h"
#include "platform/xml/internal/XmlDocumentData.h"
#include "platform/xml/internal/XmlParse.h"

#include <libxml/xpathInternals.h>

namespace rv::detail {

namespace {

struct XPathObjectDeleter {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

// XPath resolves "/" to the context's document. A subtree with no parent gets a stand-in
// document for the time of one query, so "//leaf" on a copy searches the copy, not the tree
// it was copied from. An attribute of no element also gets a stand-in element: XPath takes
// every attribute to have one.
class BorrowedRoot {
public:
    BorrowedRoot(xmlDocPtr standIn, xmlNodePtr standInOwner, xmlNodePtr top)
        : standIn_(standIn), standInOwner_(standInOwner), top_(top)
    {
        if (!standIn_)
            return;
        xmlNodePtr below = top_;
        if (standInOwner_) {
            top_->parent = standInOwner_;
            below = standInOwner_;
        }
        below->parent = reinterpret_cast<xmlNodePtr>(standIn_);
        standIn_->children = below;
        standIn_->last = below;
    }
    ~BorrowedRoot()
    {
        if (!standIn_)
            return;
        top_->parent = nullptr;
        if (standInOwner_)
            standInOwner_->parent = nullptr;
        standIn_->children = nullptr;
        standIn_->last = nullptr;
    }
    BorrowedRoot(const BorrowedRoot&) = delete;
    BorrowedRoot& operator=(const BorrowedRoot&) = delete;

private:
    xmlDocPtr standIn_;
    xmlNodePtr standInOwner_;
    xmlNodePtr top_;
};

// A node of the document type: a declaration, or content parsed into an entity declaration,
// which XPath reaches from an entity reference. The document type owns these; handed out,
// they could be moved or freed under it.
bool belongsToDocumentType(const xmlNode* node)
{
    for (; node; node = node->parent) {
        if (node->type == XML_DTD_NODE || node->type == XML_ENTITY_DECL)
            return true;
    }
    return false;
}

} // namespace

XmlTree::XmlTree(xmlDocPtr doc) : doc_(doc)
{
    doc_->_private = this;
}

XmlTree::~XmlTree()
{
    if (xpath_)
        xmlXPathFreeContext(xpath_);
    // Before the document: freeing a node looks at the document's dictionary and ID table.
    for (xmlNodePtr node : detached_)
        xmlFreeNode(node);
    if (scratchOwner_)
        xmlFreeNode(scratchOwner_);
    if (scratch_)
        xmlFreeDoc(scratch_);
    doc_->_private = nullptr;
    xmlFreeDoc(doc_);
}

void XmlTree::adopt(xmlNodePtr root)
{
    detached_.insert(root);
}

void XmlTree::placed(xmlNodePtr root)
{
    detached_.erase(root);
}

void XmlTree::reordered(xmlNodePtr subtree)
{
    // Without an order index the comparison walks the tree, which is always right; the
    // other nodes keep their relative order, so their indexes stay valid.
    for (xmlNodePtr node = subtree; node;) {
        if (node->type == XML_ELEMENT_NODE)
            node->content = nullptr;
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && node != subtree && !node->next)
            node = node->parent;
        if (!node || node == subtree)
            break;
        node = node->next;
    }
}

void XmlTree::addNamespace(const QByteArray& prefix, const QByteArray& uri)
{
    namespaces_.emplace_back(prefix, uri);
    if (xpath_)
        xmlXPathRegisterNs(xpath_, xmlChars(prefix), xmlChars(uri));
}

xmlXPathContextPtr XmlTree::xpathContext()
{
    if (xpath_)
        return xpath_;
    xpath_ = xmlXPathNewContext(doc_);
    if (!xpath_)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    // Lets XPath put result sets in document order without walking the tree for each pair;
    // worked out at the first query, as many trees (backbones read node by node) never get one.
    xmlXPathOrderDocElems(doc_);
    xmlXPathContextSetCache(xpath_, 1, -1, 0);
    if (xmlNodePtr root = xmlDocGetRootElement(doc_)) {
        for (xmlNsPtr ns = root->nsDef; ns; ns = ns->next) {
            if (ns->prefix && ns->href)
                xmlXPathRegisterNs(xpath_, ns->prefix, ns->href);
        }
    }
    for (const auto& [prefix, uri] : namespaces_)
        xmlXPathRegisterNs(xpath_, xmlChars(prefix), xmlChars(uri));
    return xpath_;
}

std::vector<xmlNodePtr> XmlTree::select(xmlNodePtr context, const QString& expression)
{
    xmlXPathContextPtr xpath = xpathContext();
    xmlNodePtr top = context;
    while (top->parent)
        top = top->parent;
    const bool attached = top == reinterpret_cast<xmlNodePtr>(doc_);
    const bool detached = !attached && top->type != XML_DOCUMENT_NODE;
    const bool loneAttribute = detached && top->type == XML_ATTRIBUTE_NODE;
    if (attached) {
        if (const auto query = XmlAttributeIndex::parse(expression))
            return index_.lookup(doc_, *query);
    }
    if (detached && !scratch_)
        scratch_ = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (loneAttribute && !scratchOwner_)
        scratchOwner_ =
            xmlNewDocNode(scratch_, nullptr, reinterpret_cast<const xmlChar*>("owner"), nullptr);

    const QByteArray utf8 = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result;
    XmlParseError error;
    {
        BorrowedRoot borrowed(detached ? scratch_ : nullptr,
                              loneAttribute ? scratchOwner_ : nullptr, top);
        XmlErrorCapture errors;
        xpath->doc = detached ? scratch_ : doc_;
        xpath->node = context;
        result.reset(xmlXPathEval(xmlChars(utf8), xpath));
        // Document order is worked out from the parents, the stand-ins among them.
        if (result && result->type == XPATH_NODESET && result->nodesetval)
            xmlXPathNodeSetSort(result->nodesetval);
        xpath->doc = doc_;
        xpath->node = nullptr;
        error = errors.first();
    }
    if (!result) {
        const QString reason =
            error.reason.isEmpty() ? QStringLiteral("Invalid expression") : error.reason;
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("%1: \"%2\"").arg(reason, expression));
    }
    if (result->type != XPATH_NODESET)
        throw AutomationError(
            ErrInvalidProcedureCall,
            QStringLiteral("Expression does not evaluate to a node-set: \"%1\"").arg(expression));
    std::vector<xmlNodePtr> nodes;
    xmlNodeSetPtr set = result->nodesetval;
    if (!set)
        return nodes;
    nodes.reserve(static_cast<size_t>(set->nodeNr));
    for (int i = 0; i < set->nodeNr; ++i) {
        xmlNodePtr node = set->nodeTab[i];
        // Namespace nodes are copies owned by the result set; the stand-ins are not ours to
        // hand out.
        if (node->type == XML_NAMESPACE_DECL || node == reinterpret_cast<xmlNodePtr>(scratch_) ||
            node == scratchOwner_ || belongsToDocumentType(node))
            continue;
        nodes.push_back(node);
    }
    return nodes;
}

} // namespace rv::detail
