/*
 * Reduces a copy of the submission model to the queued documents, and picks the sequence the index
 * goes into. PruneDocument removes unqueued leaves and records by id, then empty records elements,
 * then sweeps the heading nodes repeatedly until a pass removes nothing.
 */
#include "IndexPruning.h"

#include "platform/files/SafeFileCopy.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace rv {

namespace {

bool isBlankText(const XmlNode& node)
{
    const int type = node.nodeType();
    return (type == NODE_TEXT || type == NODE_CDATA_SECTION) &&
           node.nodeValue().trimmed().isEmpty();
}

bool hasContent(const XmlNode& element)
{
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        if (!isBlankText(child))
            return true;
    }
    return false;
}

void detach(XmlNode& node)
{
    XmlNode parent = node.parentNode();
    if (parent)
        parent.removeChild(node);
}

void removeUnqueued(XmlNode& root, const QString& xpath,
                    const std::function<bool(const QString&)>& isQueued)
{
    for (XmlNode& element : root.selectNodes(xpath)) {
        const std::optional<QString> id = element.attribute(QStringLiteral("id"));
        // An element without an id attribute is removed without asking isQueued.
        if (!id || !isQueued(*id))
            detach(element);
    }
}

} // namespace

QString PruneDocument(XmlNode root, const std::function<bool(const QString& id)>& isQueued)
{
    removeUnqueued(root, QStringLiteral("//leaf"), isQueued);
    removeUnqueued(root, QStringLiteral("//record"), isQueued);
    for (XmlNode& records : root.selectNodes(QStringLiteral("//records"))) {
        if (!hasContent(records))
            detach(records);
    }
    // Each pass removes the headings emptied by the one before.
    XmlNodeList nodes = root.selectNodes(QStringLiteral("//node"));
    for (;;) {
        for (XmlNode& node : nodes) {
            if (!hasContent(node) && node.parentNode().nodeName() != QLatin1String("revisions"))
                detach(node);
        }
        XmlNodeList remaining = root.selectNodes(QStringLiteral("//node"));
        // Passes only remove nodes, so an unchanged count means nothing went and the loop stops; a
        // heading emptied by removals later in the same pass is caught on the next one.
        if (remaining.size() == nodes.size())
            break;
        nodes = std::move(remaining);
    }
    return root.xml();
}

std::optional<QString> newestSequenceToken(const XmlNode& root)
{
    std::optional<QString> best;
    int bestNumber = -1;
    for (const XmlNode& sequence : root.selectNodes(QStringLiteral("revisions/node"))) {
        const QString token = sequence.attributeText(QStringLiteral("token"));
        bool isNumber = false;
        const double value = token.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(value))
            continue;
        const double whole = std::floor(value);
        // The whole part must fit a qint16; e.g. "12.7" counts as 12 and "40000" is skipped, and
        // since bestNumber starts at -1 a negative token never wins.
        if (whole < std::numeric_limits<qint16>::min() ||
            whole > std::numeric_limits<qint16>::max())
            continue;
        if (static_cast<int>(whole) > bestNumber) {
            bestNumber = static_cast<int>(whole);
            // The token is kept as written, e.g. "003.5", not as its whole number.
            best = token;
        }
    }
    return best;
}

void writeIndexFile(const QString& path, const QString& xml)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileReplacing(path, xml.toUtf8());
}

} // namespace rv
