#pragma once

#include "platform/xml/XmlDocument.h"
#include "platform/xml/internal/XmlAttributeIndex.h"
#include "platform/xml/internal/XmlText.h"

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace rv::detail {

using XmlNamespaces = std::vector<std::pair<QByteArray, QByteArray>>; // prefix, URI

// One libxml2 tree and everything whose life is tied to it: nodes taken out of it and copies
// not placed in it stay owned here until the tree goes, and one XPath context serves every
// query.
class XmlTree {
public:
    explicit XmlTree(xmlDocPtr doc);
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    xmlDocPtr doc() const noexcept { return doc_; }
    static XmlTree* of(const void* node)
    {
        return static_cast<XmlTree*>(static_cast<const xmlNode*>(node)->doc->_private);
    }

    // Keeps a subtree that has no parent until the tree goes.
    void adopt(xmlNodePtr root);
    // The subtree got a parent again; it is freed with its new parent.
    void placed(xmlNodePtr root);
    // A subtree moved: the document order XPath caches for it is dropped.
    void reordered(xmlNodePtr subtree);
    // The attached nodes or their attributes changed.
    void changed() { index_.invalidate(); }

    void addNamespace(const QByteArray& prefix, const QByteArray& uri);
    // XPath 1.0 from context; the selected nodes in document order. Raises on an invalid
    // expression or a result that is not a node set.
    std::vector<xmlNodePtr> select(xmlNodePtr context, const QString& expression);

private:
    xmlXPathContextPtr xpathContext();

    xmlDocPtr doc_;
    xmlDocPtr scratch_ = nullptr;       // stands in as the document of a detached subtree
    xmlNodePtr scratchOwner_ = nullptr; // stands in as the element of a lone attribute
    xmlXPathContextPtr xpath_ = nullptr;
    XmlNamespaces namespaces_;
    std::unordered_set<xmlNodePtr> detached_;
    XmlAttributeIndex index_;
};

// What the handles of one document share: the current tree, trees replaced by a later load
// while handles still pointed into them, the last parse error and the load's settings that
// belong to the document rather than to one handle.
struct XmlDocumentData {
    XmlDocumentData();

    // Installs a new tree (an empty one when doc is null); the old one is kept while other
    // handles may still point into it.
    void replaceTree(xmlDocPtr doc, bool oldTreeInUse);
    void addSelectionNamespaces(const QString& declarations);

    std::unique_ptr<XmlTree> tree;
    std::vector<std::unique_ptr<XmlTree>> retired;
    XmlNamespaces selectionNamespaces;
    XmlParseError parseError;
    QString url;
};

} // namespace rv::detail
