#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <libxml/tree.h>
#include <optional>
#include <vector>

namespace rv::detail {

// Answers "//name[@attribute = 'value']" from a table instead of walking the whole tree: the
// lists look documents and folders up by id this way many times over one model. The table
// covers the nodes attached to the document and is rebuilt after the tree changes.
class XmlAttributeIndex {
public:
    struct Query {
        QByteArray element;
        QByteArray attribute;
        QByteArray value;
    };
    // The query an expression of exactly that form asks; nothing for any other expression.
    static std::optional<Query> parse(const QString& expression);

    // The matching elements in document order.
    const std::vector<xmlNodePtr>& lookup(xmlDocPtr doc, const Query& query);
    // The tree changed: every table is stale.
    void invalidate() { tables_.clear(); }

private:
    using Table = QHash<QByteArray, std::vector<xmlNodePtr>>; // value -> elements
    Table build(xmlDocPtr doc, const Query& query) const;

    QHash<QByteArray, Table> tables_; // "element@attribute" -> table
};

} // namespace rv::detail
