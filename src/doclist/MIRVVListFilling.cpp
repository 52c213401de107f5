// Filling the views from the submission model.
#include "doclist/MIRVVList.h"
#include "listitems/CreateDownloadItem.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"

#include <QScopeGuard>

namespace rv {

namespace {

const QColor kReplacedColour(0, 0, 255);
const QColor kDeletedColour(255, 0, 0);

// The first character of a node's id, upper-cased: "R" marks a top heading. A node
// without an id raises, as reading the missing attribute does.
bool isTopHeading(const XmlNode& node)
{
    const std::optional<QString> id = node.attribute(QStringLiteral("id"));
    if (!id)
        raiseError(ErrObjectNotSet);
    return id->left(1).toUpper() == QLatin1String("R");
}

} // namespace

bool MIRVVList::isBand(std::optional<bool>& kept, const char* member)
{
    if (kept)
        return *kept;
    QObject* band = container();
    QObject* owner = objectFromVariant(getByName(band, QStringLiteral("owner")));
    const bool answer = objectFromVariant(getByName(owner, QString::fromLatin1(member))) == band;
    if (appendDepth_ > 0)
        kept = answer;
    return answer;
}

bool MIRVVList::IsRevisionsBand()
{
    return isBand(revisionsBand_, "revisions");
}

bool MIRVVList::IsLifeCycleBand()
{
    return isBand(lifeCycleBand_, "LifeCycle");
}

bool MIRVVList::IsSnapShotBand()
{
    return isBand(snapShotBand_, "SnapShot");
}

void MIRVVList::Append(const QVariant& Item)
{
    // New folders and the rows of an unsorted list go in together at the end, not one by
    // one (a sorted list places each row as it comes: a re-sort at the end could move rows
    // changed since).
    const bool outermost = appendDepth_ == 0;
    const bool listBatch = outermost && !theList_->isSorted();
    if (outermost)
        theTree_->beginUpdate();
    if (listBatch)
        theList_->beginUpdate();
    ++appendDepth_;
    const auto leave = qScopeGuard([this, outermost, listBatch] {
        if (--appendDepth_ == 0) {
            revisionsBand_.reset();
            lifeCycleBand_.reset();
            snapShotBand_.reset();
            lastFolder_.reset();
            reading_ = {};
        }
        if (listBatch)
            theList_->endUpdate();
        if (outermost)
            theTree_->endUpdate();
    });
    appendVariant(Item);
}

void MIRVVList::appendVariant(const QVariant& item)
{
    const QMetaType type = item.metaType();
    if (type == QMetaType::fromType<XmlNode>()) {
        const XmlNode node = item.value<XmlNode>();
        if (!node.isNull())
            appendNode(node);
        return;
    }
    if (type == QMetaType::fromType<XmlNodeList>()) {
        appendList(item.value<XmlNodeList>());
        return;
    }
    if (type == QMetaType::fromType<XmlDocument>()) {
        appendNode(item.value<XmlDocument>().asNode());
        return;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        for (const QVariant& each : item.toList())
            Append(each);
        afterAppend();
        return;
    }
    if (objectFromVariant(item) || !item.canConvert<QString>())
        return;
    // A text: an XPath into the stored model, or "*" for every document.
    const QString text = item.toString();
    if (text == QLatin1String("*")) {
        XmlNodeList all;
        if (!resumeNext([&] { all = domNode_.selectNodes(QStringLiteral("//leaf")); }))
            appendList(all);
        return;
    }
    XmlNode found;
    resumeNext([&] { found = domNode_.selectSingleNode(text); });
    if (!found.isNull())
        appendNode(found);
}

void MIRVVList::appendNode(const XmlNode& top)
{
    // Depth first in document order, with the folders still being walked kept on a stack of
    // their own: a model may nest far deeper than the call stack reaches.
    struct Walk {
        XmlNodeList children;
        size_t next = 0;
    };
    std::vector<Walk> open;
    const auto visit = [&](const XmlNode& node) {
        bool endedEarly = false;
        std::optional<XmlNodeList> children;
        // Any error ends the visit of this node: its children are skipped and the walk goes
        // on with its next sibling.
        const ErrorInfo failed = resumeNext([&] {
            AppendAncestors(node.parentNode());
            const QString name = node.nodeName();
            if (name == QLatin1String("leaf")) {
                // A document already listed is passed over before its record is built: a
                // node list of every element brings each document twice, with and in its
                // folder.
                const std::optional<QString> id = node.attribute(QStringLiteral("id"));
                if (!id || !theList_->contains(QStringLiteral("L") + *id))
                    AddListElement(CreateDownloadItem(node, false, &reading_));
            } else if (name == QLatin1String("node")) {
                if (IsRevisionsBand()) {
                    AddTreeElement(CreateDownloadItem(node, true), false);
                } else {
                    // Outside the first admitted folder the Life Cycle band skips the subtree.
                    if (IsLifeCycleBand() && !firstNodeFlag_) {
                        endedEarly = true;
                        return;
                    }
                    if (!isTopHeading(node))
                        AddTreeElement(CreateDownloadItem(node, false), false);
                }
                children = node.childNodes();
            } else if (name == QLatin1String("snapshot") || name == QLatin1String("revisions")) {
                children = node.childNodes();
            }
        });
        if (failed || endedEarly)
            return;
        if (children)
            open.push_back(Walk{std::move(*children)});
        else
            afterAppend();
    };
    visit(top);
    while (!open.empty()) {
        Walk& walk = open.back();
        if (walk.next < walk.children.size()) {
            const XmlNode child = walk.children[walk.next++];
            visit(child);
            continue;
        }
        open.pop_back();
        afterAppend(); // the end of the child list
        afterAppend(); // the end of the folder that held it
    }
}

void MIRVVList::appendList(const XmlNodeList& nodes)
{
    for (const XmlNode& node : nodes)
        appendNode(node);
    afterAppend();
}

void MIRVVList::afterAppend()
{
    resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(shownSelection()); });
}

void MIRVVList::AppendAncestors(const XmlNode& node)
{
    // The missing folders from the nearest one up, then added outermost first. A folder that
    // raises stops the whole chain before anything is added.
    std::vector<XmlNode> missing;
    for (XmlNode folder = node; !folder.isNull(); folder = folder.parentNode()) {
        const QString key = folderLookupKey(folder);
        if (key.isEmpty() || NodeExists(key))
            break;
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
        AddTreeElement(CreateDownloadItem(*folder, false), true);
}

QString MIRVVList::folderLookupKey(const XmlNode& folder)
{
    if (lastFolder_ && lastFolder_->folder == folder)
        return lastFolder_->key;
    if (folder.nodeName() != QLatin1String("node"))
        return {};
    QString key;
    if (IsRevisionsBand() || !isTopHeading(folder)) {
        // The key AddTreeElement gives it: the Revisions band keys a folder by its sequence
        // too.
        key = folderKey(requiredAttribute(folder, QStringLiteral("id")));
        if (IsRevisionsBand())
            key += u'-' + requiredAttribute(folder, QStringLiteral("top"));
    }
    if (appendDepth_ > 0)
        lastFolder_ = FolderLookup{folder, key};
    return key;
}

void MIRVVList::AddListElement(const std::shared_ptr<DownloadItem>& le)
{
    const QString suffix = IsRevisionsBand() ? QStringLiteral("-") + le->GetTopId() : QString();
    if (le->GetHref().size() < 3)
        return;
    // Any failure ends the routine: a document whose folder is missing keeps its list item
    // without a tree node. A document already listed never gets here (the walk passes it
    // over), and the list would refuse its key before adding anything.
    resumeNext([&] {
        // Without a prefix the row shares the record's title rather than copying it.
        const QString text =
            entryTextPrefix_.isEmpty() ? le->GetTitle() : entryTextPrefix_ + le->GetTitle();
        const QString imageKey = le->GetImageIndex(IsSnapShotBand());
        theList_->addItem(le->GetKey(), text, imageKey, le,
                          {groupedNumberText(le->GetSize().toUnits())});

        KeyedTreeNode* node =
            theTree_->addChild(le->GetParentId() + suffix, le->GetKey(), text, imageKey);
        node->setTag(le);
        if (IsLifeCycleBand()) {
            const QString variation = le->GetVariation();
            if (variation == QLatin1String("replaced"))
                node->setForeColor(kReplacedColour);
            else if (variation == QLatin1String("deleted") ||
                     variation == QLatin1String("no longer relevant to the review"))
                node->setForeColor(kDeletedColour);
            node->setText(node->text() + QStringLiteral(" (") + variation + u')');
        }
    });
}

void MIRVVList::AddTreeElement(const std::shared_ptr<DownloadItem>& te, bool keep)
{
    resumeNext([&] {
        const QString suffix = IsRevisionsBand() ? QStringLiteral("-") + te->GetTopId() : QString();
        const QString parentKey = te->GetParentKey();
        const QString title = te->GetTitle();
        if (theTree_->contains(te->GetKey() + suffix))
            return; // the folder is shown already
        KeyedTreeNode* node = nullptr;
        if (parentKey == noParentMarker() && title.size() > 2)
            node = theTree_->addRoot(te->GetKey() + suffix, title);
        else
            node = theTree_->addChild(parentKey + suffix, te->GetKey() + suffix, title);
        node->setImageKey(QStringLiteral("fc"));
        node->setExpandedImageKey(QStringLiteral("fe"));
        if (IsLifeCycleBand()) {
            node->setExpanded(true);
            if (!keep)
                firstNodeFlag_ = false;
        }
        node->setTag(te);
    });
}

bool MIRVVList::NodeExists(const QString& key) const
{
    return theTree_->contains(key);
}

} // namespace rv
