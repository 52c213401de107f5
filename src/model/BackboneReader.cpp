/*
 * Builds the model's content from each sequence's backbones: one revisions tree with a node per
 * sequence and, below it, per module, and one snapshot tree per module that all sequences share,
 * with each leaf becoming a Version placed under a heading in both trees. readSequence must be
 * called once per sequence in number order; for the length of that call it points leaves_ and
 * texts_ at that sequence's data and clears them before it returns. Heading indices, the snapshot
 * and module lookups, and the lifecycle state (threads, places, versionsByLeaf_) persist across
 * calls, which is how a later leaf's modified-file reaches a version of an earlier sequence.
 * applyLifecycle keeps one live version per place and sets the status of whatever a replace,
 * append or delete ends.
 */
#include "BackboneReader.h"

#include "ModelLog.h"
#include "SubmissionType.h"
#include "platform/automation/AutomationError.h"
#include "shared/StartupTables.h"
#include "submission/OrganizationFile.h"
#include "submission/SubmissionLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace rv::model {

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The module (1 to 5) whose backbone element this is; 0 for any other element.
int moduleOf(const QString& elementName)
{
    // ModuleFolderNames is searched only from 1 to 5, so an element matching its entry 0 still
    // counts as no module.
    for (int module = 1; module <= 5; ++module)
        if (ModuleFolderNames[module] == elementName)
            return module;
    return 0;
}

QString moduleTitle(int module, const QString& title)
{
    return QStringLiteral("Module %1: %2").arg(module).arg(title);
}

using Node = XmlElementTree::Node;

Node firstChildNamed(const Node& element, QByteArrayView name)
{
    for (Node child = element.firstChild(); child; child = child.nextSibling())
        if (child.nameUtf8() == name)
            return child;
    return {};
}

QString childText(const Node& element, QByteArrayView name)
{
    const Node child = firstChildNamed(element, name);
    // simplified() trims the text and collapses inner whitespace; a missing child gives an empty
    // QString.
    return child ? child.text().simplified() : QString();
}

} // namespace

BackboneReader::BackboneReader(ModelLog& log, OrganizationFile& titles) : log_(log), titles_(titles)
{
}

std::optional<QString> BackboneReader::readSequence(LoadedSequence& loaded)
{
    // A loading error is logged and returned before anything is added, so the failed sequence
    // takes no index in content_.sequences.
    if (!loaded.error.isEmpty()) {
        log_.error(loaded.error);
        return loaded.error;
    }
    // Whether any sequence has been read yet; submissionTypeOf is told this for the sequence's
    // type.
    const bool first = content_.sequences.empty();
    const QString number = loaded.number;
    Sequence sequence;
    sequence.number = number;
    // With no parent and a top starting with 'R', addHeading uses the top as the id, so sequence
    // "0001" gets the id "R0001".
    sequence.node = addHeading(-1, "R" + number.toUtf8(), QStringLiteral("Sequence ") + number);
    content_.headings[sequence.node].token = number;
    if (loaded.hasRegional)
        readEnvelope(loaded.regional.documentElement(), sequence, first);
    else
        sequence.subType = submissionTypeOf(first, {}, {});
    sequence.utilFiles = loaded.utilFiles;
    content_.sequences.push_back(sequence);
    // The texts are moved into content_ before texts_ points at them; nothing else is pushed to
    // content_.texts during this call, so the pointer stays valid until it is cleared.
    content_.texts.push_back(std::move(loaded.texts));
    texts_ = &content_.texts.back();

    // The leaves stay in the caller's LoadedSequence, which outlives this call; only its texts
    // were moved out.
    const LoadedSequence& kept = loaded;
    leaves_ = &kept.leaves;
    Backbone backbone;
    // The index the sequence just received at the back of content_.sequences.
    backbone.sequence = static_cast<int>(content_.sequences.size()) - 1;
    backbone.relativePath = number + u'/' + layout::kBackbone;
    backbone.relativeFolder = number;
    readModules(kept.index.documentElement(), backbone);
    if (kept.hasRegional) {
        backbone.relativePath = number + u'/' + layout::kRegionalBackbone;
        backbone.relativeFolder = number + u'/' + layout::kRegionalFolder;
        // Every heading of the regional backbone belongs to module 1.
        backbone.module = 1;
        readRegional(kept.regional.documentElement(), backbone);
    }
    // Both pointers are cleared so that nothing keeps referring to the caller's sequence
    // afterwards.
    leaves_ = nullptr;
    texts_ = nullptr;
    return std::nullopt;
}

void BackboneReader::readEnvelope(const Node& root, Sequence& sequence, bool firstSequence)
{
    // The envelope is looked for only at eu-envelope/envelope directly below the root.
    const Node envelope = firstChildNamed(firstChildNamed(root, "eu-envelope"), "envelope");
    QString type;
    QString unit;
    if (envelope) {
        type = firstChildNamed(envelope, "submission").attributeText(QStringLiteral("type"));
        unit = firstChildNamed(envelope, "submission-unit").attributeText(QStringLiteral("type"));
        sequence.submissionDate = childText(envelope, "submission-date");
    }
    sequence.subType = submissionTypeOf(firstSequence, type, unit);
}

void BackboneReader::readModules(const Node& root, const Backbone& backbone)
{
    // Each top-level element of the index backbone is one module's subtree; its heading appears
    // under that module in both trees.
    for (Node element = root.firstChild(); element; element = element.nextSibling()) {
        const QString name = element.nodeName();
        const int module = moduleOf(name);
        if (module == 0) {
            log_.warning(QStringLiteral("The element %1 of %2 belongs to no module; it is left "
                                        "out.")
                             .arg(quoted(name), quoted(backbone.relativePath)));
            continue;
        }
        Backbone inModule = backbone;
        inModule.module = module;
        // The module's title comes from the organization file, or is the element's own name when
        // that file has none.
        const QString title = moduleTitle(module, titles_.title(element).value_or(name));
        // In this order, which is the order the ids of module nodes have always had.
        const int snapshot = snapshotModule(module, title);
        const int revision = revisionModule(inModule, title);
        readHeadingTree(element, inModule, revision, snapshot);
    }
}

void BackboneReader::readRegional(const Node& root, Backbone backbone)
{
    const QString title = moduleTitle(1, QStringLiteral("Administrative Information"));
    // Using module 1 with the same sequence gives the same key as the index backbone's module 1,
    // so regional headings join that revision module node when it already exists.
    const int revisionParent = revisionModule(backbone, title);
    const int snapshotParent = snapshotModule(1, title);
    for (Node element = root.firstChild(); element; element = element.nextSibling()) {
        // The envelope has already been read by readEnvelope and is no heading.
        if (element.nameUtf8() == "eu-envelope")
            continue;
        const QString name = element.nodeName();
        const QString heading = headingTitle(element, backbone);
        // In this order, which is the order the ids of regional headings have always had.
        const int snapshot = snapshotHeading(snapshotParent, name, heading);
        // Each revision heading is new, while snapshotHeading reuses an equal heading already made
        // by an earlier sequence.
        const int revision =
            addHeading(revisionParent, content_.headings[revisionParent].top, heading);
        readHeadingTree(element, backbone, revision, snapshot);
    }
}

void BackboneReader::readHeadingTree(const Node& element, const Backbone& backbone,
                                     int revisionParent, int snapshotParent)
{
    // Depth-first without recursion: backbones may nest deeper than the stack allows.
    struct Level {
        Node next;
        int revision;
        int snapshot;
    };
    // Each level holds the next sibling to visit and the indices of its parent heading in both
    // trees; pushing a child's level makes its subtree finish before its later siblings.
    std::vector<Level> levels{{element.firstChild(), revisionParent, snapshotParent}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (!level.next) {
            levels.pop_back();
            continue;
        }
        const Node child = level.next;
        // The level moves on before a child level is pushed, so returning to it continues with the
        // next sibling.
        level.next = child.nextSibling();
        if (child.nameUtf8() == "leaf") {
            // A leaf becomes a version listed under the current heading of both trees.
            addVersion(child, backbone, level.revision, level.snapshot);
            continue;
        }
        if (child.nameUtf8() == "title")
            continue; // a node-extension's own title
        const QString name = child.nodeName();
        const QString title = headingTitle(child, backbone);
        const int revision =
            addHeading(level.revision, content_.headings[level.revision].top, title);
        const int snapshot = snapshotHeading(level.snapshot, name, title);
        levels.push_back({child.firstChild(), revision, snapshot});
    }
}

QString BackboneReader::headingTitle(const Node& element, const Backbone& backbone)
{
    const QString name = element.nodeName();
    if (name == QLatin1String("node-extension")) {
        const QString title = childText(element, "title");
        return title.isEmpty() ? name : title;
    }
    // A specific heading is titled by its country attribute, or by its element name when it has
    // none.
    if (name == QLatin1String("specific"))
        return element.attribute(QStringLiteral("country")).value_or(name);
    std::optional<QString> title;
    try {
        title = titles_.title(element);
    } catch (const AutomationError&) {
        // The title file cannot be asked for every name (one with a prefix is an error
        // there): such an element is an unknown heading like any other.
    }
    if (title)
        return *title;
    log_.warning(QStringLiteral("The element %1 of %2 is not a known heading; it is shown by "
                                "its name.")
                     .arg(quoted(name), quoted(backbone.relativePath)));
    return name;
}

int BackboneReader::addHeading(int parent, const QByteArray& top, const QString& title)
{
    const int index = static_cast<int>(content_.headings.size());
    Heading heading;
    // Sequence nodes keep their top as their id; every other heading is numbered from its index,
    // so index 0 gives "h1" and index 41 gives "h42".
    heading.id = (top.startsWith('R') && parent < 0) ? top : "h" + QByteArray::number(index + 1);
    heading.top = top;
    heading.title = title;
    heading.parent = parent;
    content_.headings.push_back(std::move(heading));
    // Only headings with a parent are listed as a non-leaf child; module and sequence nodes stand
    // alone.
    if (parent >= 0)
        content_.headings[parent].children.push_back({false, index});
    return index;
}

int BackboneReader::snapshotHeading(int parent, const QString& name, const QString& title)
{
    // The key joins the parent's index, the element name and the title with newlines, so parent 3,
    // name n and title t give "3\nn\nt"; equal headings below the same parent in later sequences
    // share one node.
    const QString key = QString::number(parent) + u'\n' + name + u'\n' + title;
    const auto known = snapshotHeadingsBy_.constFind(key);
    if (known != snapshotHeadingsBy_.constEnd())
        return *known;
    const int index = addHeading(parent, content_.headings[parent].top, title);
    snapshotHeadingsBy_.insert(key, index);
    // Only a newly made heading is ordered; a reused one keeps its place.
    placeInOrder(parent, index, titles_.elementOrder(name));
    return index;
}

void BackboneReader::placeInOrder(int parent, int heading, int order)
{
    snapshotOrder_.insert(heading, order);
    // A parent not yet in the map starts at 0 through QHash's operator[]; when the new order is at
    // least the latest, the heading stays last and becomes the latest.
    int& last = lastOrderBelow_[parent];
    if (order >= last) {
        last = order;
        return;
    }
    // A heading a later sequence brings goes before the first sibling heading that the
    // backbone's order puts after it.
    std::vector<Child>& children = content_.headings[static_cast<size_t>(parent)].children;
    // The search stops before the new heading itself, skips leaves, and reads a heading missing
    // from snapshotOrder_ as 0. With sibling orders 2 and 5 and a new heading of order 3, it finds
    // the one of order 5 and the rotation gives 2, 3, 5; when none is found the rotation changes
    // nothing.
    const auto after = std::find_if(children.begin(), children.end() - 1, [&](const Child& c) {
        return !c.leaf && snapshotOrder_.value(c.index) > order;
    });
    std::rotate(after, children.end() - 1, children.end());
}

int BackboneReader::snapshotModule(int module, const QString& title)
{
    // Each slot starts at -1, so a module's snapshot node is made once, by the first sequence that
    // has the module, and later sequences reuse it.
    int& index = content_.snapshotModules[module];
    if (index < 0) {
        index = static_cast<int>(content_.headings.size());
        Heading heading;
        // The module node's id is its own top, such as "m2", which every snapshot heading below it
        // inherits as its top.
        heading.id = "m" + QByteArray::number(module);
        heading.top = heading.id;
        heading.title = title;
        heading.token = ModuleFolderNames[module];
        content_.headings.push_back(std::move(heading));
    }
    return index;
}

int BackboneReader::revisionModule(const Backbone& backbone, const QString& title)
{
    // The key joins the sequence's index and the module, such as "0/1", giving one revision module
    // node per pair below the sequence's node.
    const QString key =
        QString::number(backbone.sequence) + u'/' + QString::number(backbone.module);
    const auto known = revisionModules_.constFind(key);
    if (known != revisionModules_.constEnd())
        return *known;
    const int sequenceNode = content_.sequences[backbone.sequence].node;
    const int index = addHeading(sequenceNode, content_.headings[sequenceNode].top, title);
    revisionModules_.insert(key, index);
    return index;
}

void BackboneReader::addVersion(const Node& leaf, const Backbone& backbone, int revisionHeading,
                                int snapshotHeading)
{
    // A leaf without facts in the sequence's map is read with default-constructed facts.
    static const LeafFacts none;
    const auto found = leaves_->constFind(leaf.identity());
    const LeafFacts& facts = found == leaves_->constEnd() ? none : *found;
    // The index the version will have once it is pushed at the end of this method.
    const int index = static_cast<int>(content_.versions.size());
    const LeafTexts& texts = *texts_;
    Version version;
    version.module = backbone.module;
    version.sequence = backbone.sequence;
    version.ctdId = facts.ctdId;
    version.operation = facts.operation;
    version.applicationVersion = facts.applicationVersion;
    const auto where = [&] {
        return quoted(backbone.relativePath + u'#' + texts.text(version.ctdId));
    };
    // A given href that cleaning left empty lies outside the application folder.
    if (!facts.givenHref.isEmpty() && facts.cleanedHref.isEmpty())
        warnOutside(texts.text(facts.givenHref), backbone, texts.text(version.ctdId));
    version.href = facts.cleanedHref;
    version.title = facts.title;
    if (version.title.isEmpty())
        version.title = version.href.isEmpty() ? version.ctdId : texts.after(version.href, '/');
    if (facts.file == LeafFacts::File::Outside) {
        warnOutside(texts.text(facts.givenHref), backbone, texts.text(version.ctdId));
        version.href = {};
    } else if (facts.file == LeafFacts::File::Present) {
        version.filesize = facts.filesize;
    } else if (facts.file == LeafFacts::File::Missing) {
        log_.warning(QStringLiteral("The document %1 of %2 does not exist.")
                         .arg(quoted(texts.text(version.href)), where()));
    }
    // The lifecycle is applied before this leaf's key is registered, so its modified-file can only
    // find earlier versions.
    applyLifecycle(version, index, facts, backbone);
    // Only the first leaf with a given key can be targeted later; a duplicate is still added as a
    // version.
    if (!facts.key.text.isEmpty()) {
        const LeafKey key{texts.view(facts.key.text), facts.key.hash};
        if (versionsByLeaf_.contains(key))
            log_.warning(QStringLiteral("The ID of %1 is used twice in its backbone; "
                                        "modified-file finds the first.")
                             .arg(where()));
        else
            versionsByLeaf_.insert(key, index);
    }
    content_.versions.push_back(std::move(version));
    // The same version index is listed under its revision heading and its snapshot heading.
    content_.headings[revisionHeading].children.push_back({true, index});
    content_.headings[snapshotHeading].children.push_back({true, index});
}

void BackboneReader::warnOutside(const QString& href, const Backbone& backbone,
                                 const QString& ctdId)
{
    log_.warning(QStringLiteral("The href %1 of %2 does not lie inside the application "
                                "folder; the document is shown without its file.")
                     .arg(quoted(href), quoted(backbone.relativePath + u'#' + ctdId)));
}

std::optional<int> BackboneReader::targetOf(const LeafFacts& facts) const
{
    // The target keys are tried in order and the first already registered one wins.
    for (int i = 0; i < facts.targetCount; ++i) {
        const KeyRef& target = facts.targets[static_cast<size_t>(i)];
        const auto found = versionsByLeaf_.constFind({texts_->view(target.text), target.hash});
        if (found != versionsByLeaf_.constEnd())
            return *found;
    }
    return std::nullopt;
}

int BackboneReader::addPlace(int live)
{
    // liveIn_ and nextAppend_ grow together, so a place's index is valid in both.
    liveIn_.push_back(live);
    nextAppend_.push_back(-1);
    return static_cast<int>(liveIn_.size()) - 1;
}

void BackboneReader::endPlace(int place, Status status)
{
    int& live = liveIn_[static_cast<size_t>(place)];
    // The status goes to whatever version currently lives in the place, which may be a later one
    // than the version a modified-file named.
    if (live >= 0)
        content_.versions[static_cast<size_t>(live)].status = status;
    live = -1;
}

// An operation affects the version its modified-file names, by that version's place: a
// replace takes the place over, a delete empties it. The document's own place stands for
// the whole document, its appends included; an append's place for that append alone.
void BackboneReader::applyLifecycle(Version& version, int index, const LeafFacts& facts,
                                    const Backbone& backbone)
{
    using Operation = LeafFacts::Operation;
    const bool modifies = facts.kind == Operation::Replace || facts.kind == Operation::Append ||
                          facts.kind == Operation::Delete;
    const bool deletes = facts.kind == Operation::Delete;
    const auto where = [&] {
        return quoted(backbone.relativePath + u'#' + texts_->text(version.ctdId));
    };
    // An unknown operation is not among those that modify, so it falls through to the new-document
    // path below.
    if (facts.kind == Operation::Unknown)
        log_.warning(QStringLiteral("The operation %1 of %2 is unknown; the document is shown "
                                    "as a new one.")
                         .arg(quoted(texts_->text(version.operation)), where()));
    std::optional<int> target;
    if (modifies) {
        target = targetOf(facts);
        if (!target)
            log_.warning((deletes ? QStringLiteral("The modified-file %1 of %2 points at no "
                                                   "earlier document; nothing is deleted.")
                                  : QStringLiteral("The modified-file %1 of %2 points at no "
                                                   "earlier document; the document is shown as "
                                                   "a new one."))
                             .arg(quoted(texts_->text(facts.modifiedFile)), where()));
    }
    // A delete is never a live version, whatever it finds.
    version.status = deletes ? Status::Deleted : Status::Current;
    // Without a target the version starts its own thread, whose document place holds it; a delete
    // starts with an empty place.
    if (!target) {
        version.thread = static_cast<int>(threads_.size());
        const int place = addPlace(deletes ? -1 : index);
        threads_.push_back({place, -1});
        // Every path here pushes exactly one entry, keeping placeOf_ indexed by version.
        placeOf_.push_back(place);
        return;
    }
    version.thread = content_.versions[static_cast<size_t>(*target)].thread;
    Thread& thread = threads_[static_cast<size_t>(version.thread)];
    // An append adds a new place at the head of the thread's append chain and ends nothing.
    if (facts.kind == Operation::Append) {
        const int place = addPlace(index);
        nextAppend_[static_cast<size_t>(place)] = thread.appends;
        thread.appends = place;
        placeOf_.push_back(place);
        version.status = Status::Appended;
        return;
    }
    const int place = placeOf_[static_cast<size_t>(*target)];
    // Naming the version in the document's place means the whole document: with v0 new, v1
    // appended to it and v2 replacing v0, both v1 and v0 become Replaced and v2 lives in the
    // document's place as Current.
    const bool wholeDocument = place == thread.document;
    const Status ended = deletes ? Status::Deleted : Status::Replaced;
    if (wholeDocument) {
        for (int append = thread.appends; append >= 0;
             append = nextAppend_[static_cast<size_t>(append)])
            endPlace(append, ended);
        thread.appends = -1;
    }
    endPlace(place, ended);
    placeOf_.push_back(place);
    if (deletes)
        return;
    // The replacing version takes over the place; replacing an append makes it Appended rather
    // than Current.
    liveIn_[static_cast<size_t>(place)] = index;
    version.status = wholeDocument ? Status::Current : Status::Appended;
}

} // namespace rv::model
