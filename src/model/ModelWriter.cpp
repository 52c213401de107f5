#include "ModelWriter.h"

#include "platform/XmlBuilder.h"
#include "shared/StartupTables.h"

#include <array>

namespace rv::model {

namespace {

const QByteArray& statusText(Status status)
{
    static const std::array<QByteArray, 4> texts = {"current", "current - appended", "replaced",
                                                    "deleted"};
    return texts[static_cast<size_t>(status)];
}

bool isLive(Status status)
{
    return status == Status::Current || status == Status::Appended;
}

// A version's attributes in the text the model holds, made once for its (up to) three
// copies.
struct LeafText {
    QByteArray id, ctdId, title, href, operation, thread, subType, filesize, serial, date,
        applicationVersion;
};

class Writer {
public:
    explicit Writer(const ModelContent& content) : content_(content), builder_("mirv")
    {
        leaves_.reserve(content.versions.size());
        for (const Version& version : content.versions) {
            const Sequence& sequence = content.sequences[static_cast<size_t>(version.sequence)];
            leaves_.push_back(
                {version.id, version.ctdId.toUtf8(), version.title.toUtf8(), version.href.toUtf8(),
                 version.operation.toUtf8(), "t" + QByteArray::number(version.thread + 1),
                 QByteArray::number(sequence.subType), QByteArray::number(version.filesize),
                 sequence.number.toUtf8(), sequence.submissionDate.toUtf8(),
                 version.applicationVersion.toUtf8()});
        }
    }

    XmlDocument write()
    {
        writeLifecycle();
        writeSnapshot();
        writeRevisions();
        return builder_.finish();
    }

private:
    void writeLifecycle()
    {
        const XmlBuilder::Element lifecycle = builder_.add(builder_.root(), "lifecycle");
        for (int module = 1; module <= 5; ++module) {
            const int moduleHeading = content_.snapshotModules[module];
            if (moduleHeading < 0)
                continue;
            const Heading& heading = content_.headings[static_cast<size_t>(moduleHeading)];
            const XmlBuilder::Element node = builder_.add(lifecycle, "node");
            builder_.set(node, "id", "l" + heading.id);
            builder_.set(node, "top", heading.top);
            builder_.set(node, "title", heading.title);
            builder_.set(node, "token", ModuleFolderNames[module]);
            for (size_t i = 0; i < content_.versions.size(); ++i)
                if (content_.versions[i].module == module)
                    writeLeaf(node, i, heading.top);
        }
    }

    void writeSnapshot()
    {
        // Headings with no current document below them are left out; a heading comes after
        // its parent, so one backward pass counts every subtree.
        liveBelow_.assign(content_.headings.size(), 0);
        for (size_t i = content_.headings.size(); i-- > 0;) {
            const Heading& heading = content_.headings[i];
            for (const Child& child : heading.children)
                if (child.leaf &&
                    isLive(content_.versions[static_cast<size_t>(child.index)].status))
                    ++liveBelow_[i];
            if (heading.parent >= 0)
                liveBelow_[static_cast<size_t>(heading.parent)] += liveBelow_[i];
        }
        const XmlBuilder::Element snapshot = builder_.add(builder_.root(), "snapshot");
        for (int module = 1; module <= 5; ++module)
            if (content_.snapshotModules[module] >= 0)
                writeTree(snapshot, content_.snapshotModules[module], true);
    }

    void writeRevisions()
    {
        const XmlBuilder::Element revisions = builder_.add(builder_.root(), "revisions");
        for (const Sequence& sequence : content_.sequences) {
            const XmlBuilder::Element node = writeTree(revisions, sequence.node, false);
            for (const QString& file : sequence.utilFiles)
                builder_.set(builder_.add(node, "util"), "href", file);
        }
    }

    XmlBuilder::Element writeNode(XmlBuilder::Element parent, const Heading& heading)
    {
        const XmlBuilder::Element node = builder_.add(parent, "node");
        builder_.set(node, "id", heading.id);
        builder_.set(node, "top", heading.top);
        builder_.set(node, "title", heading.title);
        builder_.set(node, "token", heading.token);
        return node;
    }

    // A heading with everything below it, without recursion. In the snapshot only current
    // versions and the headings holding them are written.
    XmlBuilder::Element writeTree(XmlBuilder::Element parent, int root, bool snapshot)
    {
        struct Level {
            const Heading* heading;
            size_t next;
            XmlBuilder::Element element;
        };
        const Heading& top = content_.headings[static_cast<size_t>(root)];
        const XmlBuilder::Element rootElement = writeNode(parent, top);
        std::vector<Level> levels{{&top, 0, rootElement}};
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.heading->children.size()) {
                levels.pop_back();
                continue;
            }
            const Child child = level.heading->children[level.next++];
            const auto index = static_cast<size_t>(child.index);
            if (child.leaf) {
                if (!snapshot || isLive(content_.versions[index].status))
                    writeLeaf(level.element, index, top.top);
                continue;
            }
            if (snapshot && liveBelow_[index] == 0)
                continue;
            const Heading& heading = content_.headings[index];
            levels.push_back({&heading, 0, writeNode(level.element, heading)});
        }
        return rootElement;
    }

    void writeLeaf(XmlBuilder::Element parent, size_t index, const QByteArray& top)
    {
        const LeafText& text = leaves_[index];
        const XmlBuilder::Element leaf = builder_.add(parent, "leaf");
        builder_.set(leaf, names_.id, text.id);
        builder_.set(leaf, names_.ctdId, text.ctdId);
        builder_.set(leaf, names_.title, text.title);
        if (!text.href.isEmpty())
            builder_.set(leaf, names_.href, text.href);
        builder_.set(leaf, names_.variation, statusText(content_.versions[index].status));
        builder_.set(leaf, names_.operation, text.operation);
        builder_.set(leaf, names_.thread, text.thread);
        builder_.set(leaf, names_.top, top);
        builder_.set(leaf, names_.subType, text.subType);
        builder_.set(leaf, names_.filesize, text.filesize);
        builder_.set(leaf, names_.serial, text.serial);
        builder_.set(leaf, names_.date, text.date);
        builder_.set(leaf, names_.applicationVersion, text.applicationVersion);
    }

    struct LeafNames {
        explicit LeafNames(XmlBuilder& b)
            : id(b.name("id")), ctdId(b.name("ID")), title(b.name("title")), href(b.name("href")),
              variation(b.name("variation")), operation(b.name("operation")),
              thread(b.name("thread")), top(b.name("top")), subType(b.name("subType")),
              filesize(b.name("filesize")), serial(b.name("serial-number")),
              date(b.name("submission-date")), applicationVersion(b.name("application-version"))
        {
        }
        XmlBuilder::Name id, ctdId, title, href, variation, operation, thread, top, subType,
            filesize, serial, date, applicationVersion;
    };

    const ModelContent& content_;
    XmlBuilder builder_;
    LeafNames names_{builder_};
    std::vector<LeafText> leaves_;
    std::vector<int> liveBelow_;
};

} // namespace

XmlDocument writeModel(const ModelContent& content)
{
    return Writer(content).write();
}

} // namespace rv::model
