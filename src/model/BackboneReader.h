#pragma once

#include "ModelContent.h"
#include "SequenceLoader.h"
#include "platform/XmlElementTree.h"

#include <QHash>
#include <QString>
#include <optional>

namespace rv {
class PlacementRules;
}

namespace rv::model {

class ModelLog;

// Reads the backbones of one application, sequence by sequence in number order, into the
// content of the model: headings, every version with its lifecycle, the sequences.
class BackboneReader {
public:
    BackboneReader(ModelLog& log, PlacementRules& titles);

    // Reads the next sequence in number order and takes its texts; the error text when a
    // backbone cannot be read. Nothing refers to the sequence afterwards.
    std::optional<QString> readSequence(LoadedSequence& loaded);

    ModelContent& content() noexcept { return content_; }

private:
    // The versions of one document, as chains through the versions (-1 ends a chain).
    struct Thread {
        int live = -1;      // current and appended versions
        int undeleted = -1; // every version a delete would mark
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
    void markChain(int first, const std::vector<int>& next, Status status);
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
    PlacementRules& titles_;
    ModelContent content_;
    std::vector<Thread> threads_;
    std::vector<int> nextLive_;      // by version: the next one in its thread's live chain
    std::vector<int> nextUndeleted_; // by version: the next one in its undeleted chain
    const QHash<const void*, LeafFacts>* leaves_ = nullptr; // of the sequence being read
    const LeafTexts* texts_ = nullptr;                      // of the sequence being read
    QHash<LeafKey, int> versionsByLeaf_;
    QHash<QString, int> snapshotHeadingsBy_; // parent, name and title
    QHash<int, int> snapshotOrder_;          // by snapshot heading: its place in that order
    QHash<int, int> lastOrderBelow_;         // by snapshot heading: the latest order below it
    QHash<QString, int> revisionModules_;    // sequence and module
};

} // namespace rv::model
