/*
 * Holds one growth allowance per document, set from its size, and adds each measured expansion to
 * a running total. The allowance is four bytes per byte of the document, clamped to the range 64
 * KiB to 32 MiB. For example, 10,000 bytes give 65,536 and 1 MiB gives 4 MiB.
 */
#include "platform/xml/internal/XmlExpansionBudget.h"

#include <algorithm>

namespace rv::detail {

namespace {

// What a document may grow by, per byte of its own, and within which bounds.
constexpr qint64 kGrowthPerByte = 4;
constexpr qint64 kSmallestLimit = qint64(64) << 10;
constexpr qint64 kLargestLimit = qint64(32) << 20;

} // namespace

ExpansionBudget::ExpansionBudget(qint64 documentSize)
    : limit_(std::clamp(documentSize * kGrowthPerByte, kSmallestLimit, kLargestLimit)),
      sizes_(kLargestLimit)
{
}

bool ExpansionBudget::chargeReference(xmlEntityPtr entity)
{
    return charge(sizes_.ofEntity(entity));
}

bool ExpansionBudget::chargeText(xmlDocPtr doc, const xmlChar* begin, const xmlChar* end)
{
    return charge(sizes_.ofText(doc, reinterpret_cast<const char*>(begin),
                                reinterpret_cast<const char*>(end)));
}

bool ExpansionBudget::charge(qint64 bytes)
{
    // The total saturates at beyond(), so repeated charges cannot overflow. Once it passes the
    // limit, every later charge also returns false.
    spent_ = std::min(spent_ + std::min(bytes, sizes_.beyond()), sizes_.beyond());
    return spent_ <= limit_;
}

QString ExpansionBudget::refusal() const
{
    return QStringLiteral("Its entity references and the attribute values its document type "
                          "supplies would make the document more than %1 bytes larger, more "
                          "than a document of its size may grow.")
        .arg(limit_);
}

} // namespace rv::detail
