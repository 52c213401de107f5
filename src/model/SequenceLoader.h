#pragma once

#include "LeafTexts.h"
#include "platform/xml/XmlElementTree.h"
#include "submission/ConfinedFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <unordered_map>

namespace rv::model {

// A key as the lifecycles look it up: the text itself, in texts that no longer change.
struct LeafKey {
    QByteArrayView text;
    size_t hash = 0;
    friend bool operator==(const LeafKey& a, const LeafKey& b) noexcept
    {
        return a.hash == b.hash && a.text == b.text;
    }
};

inline size_t qHash(const LeafKey& key, size_t seed = 0) noexcept
{
    return key.hash ^ seed;
}

// What one leaf says and what its file is: everything about a leaf that does not need the
// sequences before it, so that it can be read while those are still being resolved.
struct LeafFacts {
    enum class File { None, Outside, Missing, Present };
    enum class Operation { New, Replace, Append, Delete, Unknown };
    // In the texts of the sequence.
    TextRef ctdId;
    TextRef operation;                   // as the backbone writes it
    Operation kind = Operation::Unknown; // as an empty operation is
    TextRef applicationVersion;
    TextRef modifiedFile;
    // How a modified-file names this leaf ("0000/index.xml#ID"); empty without an ID.
    KeyRef key;
    // The keys modified-file may mean, in the order they are tried: relative to the folder
    // of the backbone that holds the leaf, then, as some tools write it, to its sequence
    // folder. None when the leaf modifies nothing or modified-file names no ID.
    std::array<KeyRef, 2> targets;
    int targetCount = 0;
    TextRef title;
    TextRef givenHref;   // as the backbone writes it
    TextRef cleanedHref; // relative to the application folder; empty when unusable
    File file = File::None;
    qint64 filesize = 0;
};

// One sequence's backbones, loaded, with the facts of every leaf found by its node.
struct LoadedSequence {
    QString number;
    XmlElementTree index;
    XmlElementTree regional;
    bool hasRegional = false;
    QString error; // why a backbone could not be read; not logged yet
    QStringList utilFiles;
    QHash<const void*, LeafFacts> leaves;
    LeafTexts texts; // what the leaves' facts refer to
};

// Loads sequences of one application folder. Safe to use from several threads at once.
class SequenceLoader {
public:
    explicit SequenceLoader(const QString& applicationFolder);

    LoadedSequence load(const QString& number) const;

private:
    // Reads the backbone at path, opened by the confined open; the error text when it cannot.
    QString readBackbone(const QString& path, const ConfinedFile& opened,
                         XmlElementTree& tree) const;
    // Where a backbone lies, and what its leaves name more than once, each worked out once.
    struct BackbonePlace {
        BackbonePlace(const QString& path, const QString& folder, const QString& sequence);
        QString relativePath;   // "0001/m1/eu/eu-regional.xml"
        QString relativeFolder; // "0001/m1/eu"
        QString sequenceFolder; // "0001"
        QByteArray relativePathUtf8;
        QByteArray relativeFolderUtf8;
        // By the file part of a modified-file: the backbones it may mean, as keys begin.
        QHash<QByteArray, QList<QByteArray>> targetPaths;
        // By a folder of the application folder: that folder, open (a few at a time).
        std::unordered_map<QByteArray, ConfinedFolder> folders;
    };

    void readLeaves(const XmlElementTree& backbone, BackbonePlace& place,
                    LoadedSequence& sequence) const;
    LeafFacts factsOf(const XmlElementTree::Node& leaf, BackbonePlace& place,
                      LeafTexts& texts) const;
    ConfinedEntry entryOf(const QByteArray& cleanedHref, BackbonePlace& place) const;
    QStringList utilFilesOf(const QString& number) const;
    static void addTargets(const QByteArray& modifiedFile, BackbonePlace& place, LeafTexts& texts,
                           LeafFacts& facts);

    QString applicationFolder_;
    ConfinedFiles confined_; // where documents may lie, links resolved
};

// The application folder relative path an href of a backbone in relativeFolder names; empty
// for a URL, an absolute path or a path that leaves the application folder.
QString cleanedHref(const QString& href, const QString& relativeFolder);
// The same for an href and folder in UTF-8.
QByteArray cleanedHref(const QByteArray& href, const QString& relativeFolder,
                       const QByteArray& relativeFolderUtf8);

} // namespace rv::model
