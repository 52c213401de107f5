#include "SequenceLoader.h"

#include "platform/xml/XmlDocument.h"
#include "submission/DocumentPaths.h"
#include "submission/Href.h"
#include "submission/SubmissionLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <vector>

namespace rv::model {

namespace {

// QString's simplification, as ASCII text in UTF-8 needs no conversion for it.
QByteArray simplified(const QByteArray& utf8)
{
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(utf8).simplified().toUtf8();
    return utf8.simplified();
}

QByteArray titleOf(const XmlElementTree::Node& leaf)
{
    for (auto child = leaf.firstChild(); child; child = child.nextSibling())
        if (child.nameUtf8() == "title")
            return simplified(child.textUtf8());
    return {};
}

// The attribute's value where the backbone holds it, for as long as it is read.
QByteArray attributeOf(const XmlElementTree::Node& element, QByteArrayView name)
{
    const QByteArrayView value = element.attributeUtf8(name).value_or(QByteArrayView());
    return QByteArray::fromRawData(value.data(), value.size());
}

LeafFacts::Operation operationOf(const QByteArray& operation)
{
    // No Unicode letter lowers to a letter of these words but its ASCII self.
    const QByteArray lower = operation.toLower();
    if (lower == "new")
        return LeafFacts::Operation::New;
    if (lower == "replace")
        return LeafFacts::Operation::Replace;
    if (lower == "append")
        return LeafFacts::Operation::Append;
    if (lower == "delete")
        return LeafFacts::Operation::Delete;
    return LeafFacts::Operation::Unknown;
}

// Why a backbone the confined open did not open is not read.
QString refusalOf(const ConfinedFile& opened)
{
    switch (opened.status) {
    case ConfinedFile::Status::Outside:
        return QStringLiteral("it leads outside the application folder");
    case ConfinedFile::Status::NotRegularFile:
        return QStringLiteral("it is not a regular file");
    case ConfinedFile::Status::Missing:
        return QStringLiteral("it does not exist");
    case ConfinedFile::Status::Unreadable:
    case ConfinedFile::Status::Opened:
        break;
    }
    return qt_error_string(opened.error);
}

bool modifies(LeafFacts::Operation operation)
{
    return operation == LeafFacts::Operation::Replace ||
           operation == LeafFacts::Operation::Append || operation == LeafFacts::Operation::Delete;
}

} // namespace

QString cleanedHref(const QString& href, const QString& relativeFolder)
{
    if (href.isEmpty())
        return {};
    const QString given = normalizePath(href);
    if (isAbsolute(classifyHref(given)))
        return {};
    const QString joined = relativeFolder + u'/' + given;
    // Judged from the application folder: an href may climb from its backbone's folder into
    // another sequence's.
    const HrefKind kind = classifyHref(joined);
    if (kind == HrefKind::LeavesFolder || kind == HrefKind::Rooted)
        return {};
    // Most hrefs are plain paths down from the backbone: nothing to clean.
    const bool plain = !given.contains(QLatin1String("./")) &&
                       !given.contains(QLatin1String("//")) && !given.endsWith(u'.');
    return plain ? joined : QDir::cleanPath(joined);
}

QByteArray cleanedHref(const QByteArray& href, const QString& relativeFolder,
                       const QByteArray& relativeFolderUtf8)
{
    // Most hrefs are plain paths down from the backbone, in ASCII as far as the checks go.
    const bool plain = !href.contains('\\') && !href.contains("./") && !href.contains("//") &&
                       !href.endsWith('.') && classifyHref(href) == HrefKind::Relative;
    if (plain)
        return relativeFolderUtf8 + '/' + href;
    return cleanedHref(QString::fromUtf8(href), relativeFolder).toUtf8();
}

SequenceLoader::SequenceLoader(const QString& applicationFolder)
    : applicationFolder_(applicationFolder), confined_(applicationFolder)
{
}

LoadedSequence SequenceLoader::load(const QString& number) const
{
    LoadedSequence sequence;
    sequence.number = number;
    const QString indexPath = applicationFolder_ + u'/' + number + u'/' + layout::kBackbone;
    sequence.error = readBackbone(indexPath, confined_.open(indexPath), sequence.index);
    if (!sequence.error.isEmpty())
        return sequence;
    const QString regionalPath =
        applicationFolder_ + u'/' + number + u'/' + layout::kRegionalBackbone;
    const ConfinedFile regional = confined_.open(regionalPath);
    sequence.hasRegional = regional.status != ConfinedFile::Status::Missing;
    if (sequence.hasRegional) {
        sequence.error = readBackbone(regionalPath, regional, sequence.regional);
        if (!sequence.error.isEmpty())
            return sequence;
    }
    sequence.utilFiles = utilFilesOf(number);
    BackbonePlace index(number + u'/' + layout::kBackbone, number, number);
    readLeaves(sequence.index, index, sequence);
    if (sequence.hasRegional) {
        BackbonePlace regional(number + u'/' + layout::kRegionalBackbone,
                               number + u'/' + layout::kRegionalFolder, number);
        readLeaves(sequence.regional, regional, sequence);
    }
    return sequence;
}

QString SequenceLoader::readBackbone(const QString& path, const ConfinedFile& opened,
                                     XmlElementTree& tree) const
{
    // Read only where the validator reads: a regular file inside the application folder.
    if (opened.status != ConfinedFile::Status::Opened)
        return QStringLiteral("%1: the backbone cannot be read: %2.").arg(path, refusalOf(opened));
    QFile& file = *opened.file;
    if (tree.load(file, path))
        return {};
    // What the plain reading leaves, a document tree reads or says what is wrong with. It
    // keeps white space as the plain reading does: a blank between two entity references or
    // comments is part of a title.
    XmlDocument document;
    document.validateOnParse = false;
    document.preserveWhiteSpace = true;
    if (document.load(file, path)) {
        tree = XmlElementTree::fromDocument(document);
        return {};
    }
    // A backbone that leaves the xlink declaration to its DTD needs the DTD read (from
    // within the application folder only). Its references stay references, read where they
    // stand with the namespaces the DTD declares there.
    const XmlParseError first = document.parseError();
    XmlDocument withDtd;
    withDtd.validateOnParse = false;
    withDtd.preserveWhiteSpace = true;
    withDtd.resolveExternals = true;
    withDtd.substituteEntities = false;
    withDtd.externalsRoot = applicationFolder_;
    if (withDtd.load(file, path)) {
        tree = XmlElementTree::fromDocument(withDtd);
        return {};
    }
    // A fault found before any line was read belongs to the file as a whole.
    if (first.line <= 0)
        return QStringLiteral("%1: the backbone cannot be read: %2").arg(path, first.reason);
    return QStringLiteral("%1:%2:%3: the backbone cannot be read: %4")
        .arg(path)
        .arg(first.line)
        .arg(first.linepos)
        .arg(first.reason);
}

QStringList SequenceLoader::utilFilesOf(const QString& number) const
{
    const QString folder = applicationFolder_ + u'/' + number + u'/' + layout::kUtilFolder;
    QStringList files;
    // Util files are confined as documents are: a util folder that leads elsewhere lists
    // nothing, and a file that does is left out.
    if (!confined_.contains(folder))
        return files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const ConfinedEntry entry = confined_.entry(path);
        if (entry.inside && entry.regularFile)
            files << number + u'/' + layout::kUtilFolder + u'/' + base.relativeFilePath(path);
    }
    files.sort();
    return files;
}

void SequenceLoader::readLeaves(const XmlElementTree& backbone, BackbonePlace& place,
                                LoadedSequence& sequence) const
{
    // Every leaf at any depth, without recursion: backbones may nest deeper than the stack
    // allows.
    std::vector<XmlElementTree::Node> pending{backbone.documentElement()};
    while (!pending.empty()) {
        const XmlElementTree::Node element = pending.back();
        pending.pop_back();
        for (auto child = element.firstChild(); child; child = child.nextSibling()) {
            if (child.nameUtf8() == "leaf")
                sequence.leaves.emplace(child.identity(), factsOf(child, place, sequence.texts));
            else
                pending.push_back(child);
        }
    }
}

SequenceLoader::BackbonePlace::BackbonePlace(const QString& path, const QString& folder,
                                             const QString& sequence)
    : relativePath(path), relativeFolder(folder), sequenceFolder(sequence),
      relativePathUtf8(path.toUtf8()), relativeFolderUtf8(folder.toUtf8())
{
}

LeafFacts SequenceLoader::factsOf(const XmlElementTree::Node& leaf, BackbonePlace& place,
                                  LeafTexts& texts) const
{
    LeafFacts facts;
    const QByteArray ctdId = attributeOf(leaf, "ID");
    const QByteArray operation = attributeOf(leaf, "operation");
    const QByteArray modifiedFile = attributeOf(leaf, "modified-file");
    const QByteArray givenHref = attributeOf(leaf, "xlink:href");
    facts.ctdId = texts.add(ctdId);
    facts.operation = texts.add(operation);
    facts.kind = operationOf(operation);
    facts.applicationVersion = texts.add(attributeOf(leaf, "application-version"));
    facts.modifiedFile = texts.add(modifiedFile);
    if (!ctdId.isEmpty())
        facts.key = texts.addKey({place.relativePathUtf8, "#", ctdId});
    if (modifies(facts.kind))
        addTargets(modifiedFile, place, texts, facts);
    facts.title = texts.add(titleOf(leaf));
    facts.givenHref = texts.add(givenHref);
    if (givenHref.isEmpty())
        return facts;
    const QByteArray cleaned =
        cleanedHref(givenHref, place.relativeFolder, place.relativeFolderUtf8);
    facts.cleanedHref = texts.add(cleaned);
    if (cleaned.isEmpty())
        return facts;
    const ConfinedEntry entry = entryOf(cleaned, place);
    facts.file = !entry.inside       ? LeafFacts::File::Outside
                 : entry.regularFile ? LeafFacts::File::Present
                                     : LeafFacts::File::Missing;
    facts.filesize = entry.size;
    return facts;
}

ConfinedEntry SequenceLoader::entryOf(const QByteArray& cleanedHref, BackbonePlace& place) const
{
    // Documents share few folders: each is resolved and opened once, a few kept at a time.
    constexpr size_t kOpenFolders = 16;
    const qsizetype slash = cleanedHref.lastIndexOf('/');
    const QByteArray folderPart = slash < 0 ? QByteArray() : cleanedHref.left(slash);
    auto known = place.folders.find(folderPart);
    if (known == place.folders.end()) {
        if (place.folders.size() >= kOpenFolders)
            place.folders.clear();
        const QString folder = slash < 0
                                   ? applicationFolder_
                                   : applicationFolder_ + u'/' + QString::fromUtf8(folderPart);
        known = place.folders.emplace(folderPart, confined_.folder(folder)).first;
    }
    return confined_.entry(known->second, QString::fromUtf8(cleanedHref.mid(slash + 1)));
}

void SequenceLoader::addTargets(const QByteArray& modifiedFile, BackbonePlace& place,
                                LeafTexts& texts, LeafFacts& facts)
{
    const qsizetype hash = modifiedFile.lastIndexOf('#');
    if (hash < 0)
        return;
    const QByteArrayView id = QByteArrayView(modifiedFile).sliced(hash); // with its "#"
    const QByteArray file = QByteArray::fromRawData(modifiedFile.constData(), hash);
    if (file.isEmpty()) {
        facts.targets[0] = texts.addKey({place.relativePathUtf8, id});
        facts.targetCount = 1;
        return;
    }
    // Leaves point at a handful of backbones: each is worked out once.
    auto known = place.targetPaths.constFind(file);
    if (known == place.targetPaths.constEnd()) {
        const QString given = normalizePath(QString::fromUtf8(file));
        QList<QByteArray> paths;
        for (const QString& base : {place.relativeFolder, place.sequenceFolder}) {
            const QByteArray path = QDir::cleanPath(base + u'/' + given).toUtf8();
            if (!paths.contains(path))
                paths << path;
        }
        known = place.targetPaths.insert(QByteArray(file.constData(), file.size()), paths);
    }
    for (const QByteArray& path : *known)
        facts.targets[static_cast<size_t>(facts.targetCount++)] = texts.addKey({path, id});
}

} // namespace rv::model
