#pragma once

#include <QtGlobal>
#include <libxml/entities.h>
#include <libxml/tree.h>
#include <unordered_map>

namespace rv::detail {

// How long what a document does not spell out itself reads once expanded: an entity reference
// as its replacement text with the references inside it, nodes and text as they stand with
// theirs. Each entity is measured once. Sizes are counted only up to beyond() (a reference
// back to itself, or nesting deeper than the parser allows, is that), so sums never overflow.
class ExpandedSize {
public:
    // Sizes above cap all count as beyond().
    explicit ExpandedSize(qint64 cap) : beyond_(cap + 1) {}

    qint64 beyond() const noexcept { return beyond_; }
    qint64 ofEntity(xmlEntityPtr entity, int depth = 0);
    // The nodes from first on, up to last when set: an entity's nodes may be the first ones of
    // its reference in the tree, followed there by what comes after the reference.
    qint64 ofNodes(xmlNodePtr first, xmlNodePtr last, int depth = 0);
    qint64 ofText(xmlDocPtr doc, const char* at, const char* end, int depth = 0);

private:
    qint64 ofReplacementText(xmlEntityPtr entity, int depth);
    qint64 ofReference(xmlDocPtr doc, const xmlChar* name, int depth);

    qint64 beyond_;
    // From the nodes an entity was read into, or from its text while it has none yet (an
    // entity the parser has not read into nodes at its first reference).
    std::unordered_map<xmlEntityPtr, qint64> nodeSizes_;
    std::unordered_map<xmlEntityPtr, qint64> textSizes_;
};

} // namespace rv::detail
