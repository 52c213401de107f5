/*
 * Builds the submission model from ModelContent in one XmlBuilder, under three root containers
 * written in this order: lifecycle, snapshot and revisions. Writer interns every name, status text
 * and per-sequence value on the calling thread first. It then adds each container and its module
 * or sequence nodes, and queues one closure per node in parts_. runInParallel runs those closures,
 * each adding only below its own node, while the snapshot closures add their leaf counts to an
 * atomic. The result carries the finished document, that count and the number of sequences.
 */
#include "ModelWriter.h"

#include "ParallelTasks.h"
#include "platform/xml/XmlBuilder.h"
#include "shared/StartupTables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <functional>

namespace rv::model {

namespace {

// Only current and appended versions are live: they alone appear in the snapshot and count toward
// liveBelow_.
bool isLive(Status status)
{
    return status == Status::Current || status == Status::Appended;
}

// A number in decimal, after an optional prefix letter, without an allocation.
class Number {
public:
    // A prefix of 0 writes no letter: Number('v', 12) gives "v12" and Number(0, 512) gives "512".
    Number(char prefix, qint64 value)
    {
        char* at = text_.data();
        if (prefix)
            *at++ = prefix;
        // The end stops one short so the terminator always fits; a prefix, a sign and 19 digits
        // take 21 of the 24 chars.
        at = std::to_chars(at, text_.data() + text_.size() - 1, value).ptr;
        *at = '\0';
    }
    const char* text() const noexcept { return text_.data(); }

private:
    std::array<char, 24> text_;
};

// What every version of one sequence holds alike, one copy in the model.
struct SequenceValues {
    // Interned once per sequence, so each leaf of that sequence reuses the same three values
    // instead of converting again.
    XmlBuilder::Value subType, serial, date;
};

class Writer {
public:
    explicit Writer(const ModelContent& content) : content_(content), builder_("mirv") {}

    // The containers of the three trees are made here, in order; what goes below each
    // module and sequence is then written in parallel, each part below its own element.
    WrittenModel write()
    {
        // These texts must follow the order of Status, since writeLeaf indexes statuses_ by the
        // status's numeric value.
        const std::array<const char*, 4> statuses = {"current", "current - appended", "replaced",
                                                     "deleted"};
        for (size_t i = 0; i < statuses.size(); ++i)
            statuses_[i] = builder_.value(statuses[i]);
        // sequences_ follows content_.sequences index for index, which is how writeLeaf finds a
        // version's values through version.sequence.
        for (const Sequence& sequence : content_.sequences)
            sequences_.push_back({builder_.value(QByteArray::number(sequence.subType)),
                                  builder_.value(sequence.number.toUtf8()),
                                  builder_.value(sequence.submissionDate.toUtf8())});
        // These three run in turn on this thread, so the containers keep this order and liveBelow_
        // is complete before any part reads it.
        writeLifecycle();
        writeSnapshot();
        writeRevisions();
        // A part that throws makes runInParallel rethrow, so write ends without a result.
        runInParallel(static_cast<int>(parts_.size()),
                      [this](int part) { parts_[static_cast<size_t>(part)](); });
        return {builder_.finish(), currentDocuments_.load(), qsizetype(content_.sequences.size())};
    }

private:
    void writeLifecycle()
    {
        const XmlBuilder::Element lifecycle = builder_.add(builder_.root(), names_.lifecycle);
        // Modules 1 to 5 only; a negative entry in snapshotModules means the module has no heading
        // and is skipped.
        for (int module = 1; module <= 5; ++module) {
            const int moduleHeading = content_.snapshotModules[module];
            if (moduleHeading < 0)
                continue;
            const Heading& heading = content_.headings[static_cast<size_t>(moduleHeading)];
            const XmlBuilder::Element node =
                writeNode(lifecycle, heading, "l" + heading.id, ModuleFolderNames[module]);
            // Every version of the module goes flat below the module node, in version order; the
            // loop scans all versions for each module.
            parts_.push_back([this, node, module, top = builder_.value(heading.top)] {
                for (size_t i = 0; i < content_.versions.size(); ++i)
                    if (content_.versions[i].module == module)
                        writeLeaf(node, i, top);
            });
        }
    }

    void writeSnapshot()
    {
        // Headings with no current document below them are left out; a heading comes after
        // its parent, so one backward pass counts every subtree.
        liveBelow_.assign(content_.headings.size(), 0);
        // Counts down from the last index with an unsigned counter. With heading 2 under 1 under 0
        // and one live leaf under 2, this gives 1 for heading 2, then adds 1 to heading 1, then 1
        // to heading 0.
        for (size_t i = content_.headings.size(); i-- > 0;) {
            const Heading& heading = content_.headings[i];
            for (const Child& child : heading.children)
                if (child.leaf &&
                    isLive(content_.versions[static_cast<size_t>(child.index)].status))
                    ++liveBelow_[i];
            // Adding into the parent is correct only because the parent's index is lower and is
            // therefore visited later.
            if (heading.parent >= 0)
                liveBelow_[static_cast<size_t>(heading.parent)] += liveBelow_[i];
        }
        const XmlBuilder::Element snapshot = builder_.add(builder_.root(), names_.snapshot);
        for (int module = 1; module <= 5; ++module) {
            const int root = content_.snapshotModules[module];
            if (root < 0)
                continue;
            const Heading& heading = content_.headings[static_cast<size_t>(root)];
            const XmlBuilder::Element node = writeNode(snapshot, heading);
            parts_.push_back([this, node, root, top = builder_.value(heading.top)] {
                // The count is atomic because snapshot parts finish in any order on different
                // threads.
                currentDocuments_ += writeTree(node, root, true, top);
            });
        }
    }

    void writeRevisions()
    {
        const XmlBuilder::Element revisions = builder_.add(builder_.root(), names_.revisions);
        // Each sequence gets one node under revisions, and writeTree below it writes every
        // version, live or not.
        for (const Sequence& sequence : content_.sequences) {
            const Heading& heading = content_.headings[static_cast<size_t>(sequence.node)];
            const XmlBuilder::Element node = writeNode(revisions, heading);
            // The sequence is captured by reference; it lives in content_, which outlives the
            // parallel run.
            parts_.push_back([this, node, &sequence, top = builder_.value(heading.top)] {
                writeTree(node, sequence.node, false, top);
                // The util files follow the tree, each as a util element with its path in href.
                for (const QString& file : sequence.utilFiles)
                    builder_.set(builder_.add(node, names_.util), names_.href, file.toUtf8());
            });
        }
    }

    XmlBuilder::Element writeNode(XmlBuilder::Element parent, const Heading& heading)
    {
        return writeNode(parent, heading, heading.id, heading.token);
    }

    XmlBuilder::Element writeNode(XmlBuilder::Element parent, const Heading& heading,
                                  const QByteArray& id, const QString& token)
    {
        const XmlBuilder::Element node = builder_.add(parent, names_.node);
        builder_.set(node, names_.id, id);
        builder_.set(node, names_.top, heading.top);
        builder_.set(node, names_.title, heading.title.toUtf8());
        builder_.set(node, names_.token, token.toUtf8());
        return node;
    }

    // Everything below a heading already written as rootElement, without recursion. In the
    // snapshot only current versions and the headings holding them are written. Gives the
    // number of leaves written.
    qsizetype writeTree(XmlBuilder::Element rootElement, int root, bool snapshot,
                        XmlBuilder::Value top)
    {
        qsizetype leaves = 0;
        struct Level {
            const Heading* heading;
            size_t next;
            XmlBuilder::Element element;
        };
        // An explicit stack of headings, each with the index of its next child and its element, so
        // depth is limited by memory rather than the call stack.
        std::vector<Level> levels{{&content_.headings[static_cast<size_t>(root)], 0, rootElement}};
        while (!levels.empty()) {
            // Taken fresh on each pass because push_back below may move the vector's elements.
            Level& level = levels.back();
            if (level.next == level.heading->children.size()) {
                levels.pop_back();
                continue;
            }
            // The child is copied and next advanced before any push, so returning to this level
            // resumes at the following child.
            const Child child = level.heading->children[level.next++];
            const auto index = static_cast<size_t>(child.index);
            if (child.leaf) {
                if (!snapshot || isLive(content_.versions[index].status)) {
                    writeLeaf(level.element, index, top);
                    ++leaves;
                }
                continue;
            }
            // In the snapshot, a heading whose subtree holds no live version is skipped entirely.
            if (snapshot && liveBelow_[index] == 0)
                continue;
            const Heading& heading = content_.headings[index];
            levels.push_back({&heading, 0, writeNode(level.element, heading)});
        }
        return leaves;
    }

    void writeLeaf(XmlBuilder::Element parent, size_t index, XmlBuilder::Value top)
    {
        const Version& version = content_.versions[index];
        const auto sequenceIndex = static_cast<size_t>(version.sequence);
        // A version's sequence index selects both its interned values and the texts its TextRefs
        // point into.
        const SequenceValues& sequence = sequences_[sequenceIndex];
        const LeafTexts& texts = content_.texts[sequenceIndex];
        const XmlBuilder::Element leaf = builder_.add(parent, names_.leaf);
        // Ids count from one: the version at index 0 becomes "v1".
        builder_.set(leaf, names_.id, Number('v', static_cast<qint64>(index) + 1).text());
        builder_.set(leaf, names_.ctdId, texts.data(version.ctdId));
        builder_.set(leaf, names_.title, texts.data(version.title));
        // Without an href, no href attribute is written at all.
        if (!version.href.isEmpty())
            builder_.set(leaf, names_.href, texts.data(version.href));
        builder_.set(leaf, names_.variation, statuses_[static_cast<size_t>(version.status)]);
        builder_.set(leaf, names_.operation, texts.data(version.operation));
        // Threads are numbered from one as well: thread 0 is written as "t1".
        builder_.set(leaf, names_.thread, Number('t', version.thread + 1).text());
        builder_.set(leaf, names_.top, top);
        builder_.set(leaf, names_.subType, sequence.subType);
        builder_.set(leaf, names_.filesize, Number(0, version.filesize).text());
        builder_.set(leaf, names_.serial, sequence.serial);
        builder_.set(leaf, names_.date, sequence.date);
        builder_.set(leaf, names_.applicationVersion, texts.data(version.applicationVersion));
    }

    // Every name the model uses, looked up before any part is written in parallel.
    struct ModelNames {
        explicit ModelNames(XmlBuilder& b)
            : lifecycle(b.name("lifecycle")), snapshot(b.name("snapshot")),
              revisions(b.name("revisions")), node(b.name("node")), leaf(b.name("leaf")),
              util(b.name("util")), id(b.name("id")), ctdId(b.name("ID")), title(b.name("title")),
              href(b.name("href")), token(b.name("token")), variation(b.name("variation")),
              operation(b.name("operation")), thread(b.name("thread")), top(b.name("top")),
              subType(b.name("subType")), filesize(b.name("filesize")),
              serial(b.name("serial-number")), date(b.name("submission-date")),
              applicationVersion(b.name("application-version"))
        {
        }
        XmlBuilder::Name lifecycle, snapshot, revisions, node, leaf, util, id, ctdId, title, href,
            token, variation, operation, thread, top, subType, filesize, serial, date,
            applicationVersion;
    };

    const ModelContent& content_;
    XmlBuilder builder_;
    // Declared after builder_, so builder_ already exists when the names are interned from it.
    ModelNames names_{builder_};
    std::array<XmlBuilder::Value, 4> statuses_; // by Status
    std::vector<SequenceValues> sequences_;
    std::vector<int> liveBelow_;
    // Only the snapshot parts add to this; the lifecycle and revisions parts do not.
    std::atomic<qsizetype> currentDocuments_{0}; // snapshot parts add theirs in parallel
    std::vector<std::function<void()>> parts_;   // what is written below each container
};

} // namespace

// A fresh Writer for each call, so no state carries over between models.
WrittenModel writeModel(const ModelContent& content)
{
    return Writer(content).write();
}

} // namespace rv::model
