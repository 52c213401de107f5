#pragma once

#include "platform/xml/internal/XmlExpandedSize.h"

#include <QString>
#include <QtGlobal>
#include <libxml/entities.h>
#include <libxml/tree.h>

namespace rv::detail {

// How much a document may grow by what it does not spell out itself: the replacement text of
// every entity reference, in text and in attribute values alike, and the attribute values its
// document type supplies. One budget for the whole document, a small multiple of its own size
// (a little more for a small one) and never more than a fixed cap, so that no document stands
// for a text many times its size, however its references are arranged.
class ExpansionBudget {
public:
    explicit ExpansionBudget(qint64 documentSize);

    qint64 limit() const noexcept { return limit_; }
    // Charges one reference to the entity, as much as it expands to with the references
    // inside it; false once the document has gone beyond its budget.
    bool chargeReference(xmlEntityPtr entity);
    // Charges text the parser adds itself (an attribute value the document type supplies), as
    // much as it expands to with the references it may hold; false once the document has
    // gone beyond its budget.
    bool chargeText(xmlDocPtr doc, const xmlChar* begin, const xmlChar* end);
    // Why a document beyond its budget is refused.
    QString refusal() const;

private:
    bool charge(qint64 bytes);

    qint64 limit_;
    qint64 spent_ = 0;
    ExpandedSize sizes_;
};

} // namespace rv::detail
