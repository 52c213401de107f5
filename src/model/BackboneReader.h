#pragma once

#include "ModelContent.h"
#include "SequenceLoader.h"
#include "platform/xml/XmlElementTree.h"

#include <QHash>
#include <QString>
#include <optional>

namespace rv {
class OrganizationFile;
}

namespace rv::model {

class ModelLog;

// Reads the backbones of one application, sequence by sequence in number order, into the
// content of the model: headings, every version with its lifecycle, the sequences.
class BackboneReader {
public:
    BackboneReader(ModelLog& log, OrganizationFile& titles);

    // Reads the next sequence in number order and takes its texts; the error text when a
    // backbone cannot be read. Nothing refers to the sequence afterwards.
    std::optional<QString> readSequence(LoadedSequence& loaded);

    ModelContent& content() noexcept { return content_; }

private:
    // One document: its own place, which a replace takes over, and one place for each
    // append. Each place holds at most one live version.
    struct Thread {
        int document = -1; // its place
        int appends = -1;  // the first of its append places, chained (-1 ends the chain)
    };
    struct Backbone {
        QString relativePath;   // "0001/m1/eu/eu-regional.xml"
        QString relativeFolder; // "0001/m1/eu"
        int sequence = 0;
        int module = 0;
    };

    void readEnvelope(const XmlElementTree::Node& root, Sequence& sequence, bool firstSequence);
    void readModules(const XmlElementTree::Node& root, const Backbone& backbone);
    void readRegional(const XmlElementTree::Node& root, Backbone backbone);
    void readHeadingTree(const XmlElementTree::Node& element, const Backbone& backbone,
                         int revisionParent, int snapshotParent);
    void addVersion(const XmlElementTree::Node& leaf, const Backbone& backbone, int revisionHeading,
                    int snapshotHeading);
    void applyLifecycle(Version& version, int index, const LeafFacts& facts,
                        const Backbone& backbone);
    std::optional<int> targetOf(const LeafFacts& facts) const;
    int addPlace(int live);
    void endPlace(int place, Status status);
    void warnOutside(const QString& href, const Backbone& backbone, const QString& ctdId);

    QString headingTitle(const XmlElementTree::Node& element, const Backbone& backbone);
    int addHeading(int parent, const QByteArray& top, const QString& title);
    int snapshotHeading(int parent, const QString& name, const QString& title);
    // Moves a new snapshot heading, the last child of its parent, to its place in the
    // backbone's order of headings.
    void placeInOrder(int parent, int heading, int order);
    int snapshotModule(int module, const QString& title);
    int revisionModule(const Backbone& backbone, const QString& title);

    ModelLog& log_;
    OrganizationFile& titles_;
    ModelContent content_;
    std::vector<Thread> threads_;
    std::vector<int> placeOf_;    // by version
    std::vector<int> liveIn_;     // by place: its live version, -1 when none
    std::vector<int> nextAppend_; // by place: the next append place of its document
    const QHash<const void*, LeafFacts>* leaves_ = nullptr; // of the sequence being read
    const LeafTexts* texts_ = nullptr;                      // of the sequence being read
    QHash<LeafKey, int> versionsByLeaf_;
    QHash<QString, int> snapshotHeadingsBy_; // parent, name and title
    QHash<int, int> snapshotOrder_;          // by snapshot heading: its place in that order
    QHash<int, int> lastOrderBelow_;         // by snapshot heading: the latest order below it
    QHash<QString, int> revisionModules_;    // sequence and module
};

} // namespace rv::model
