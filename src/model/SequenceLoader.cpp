#include "SequenceLoader.h"

#include "validation/SequenceLocation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <vector>

namespace rv::model {

namespace {

const QString kRegionalBackbone = QStringLiteral("m1/eu/eu-regional.xml");

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Starts with a URL scheme or a drive letter ("http:", "C:"): a letter, then letters, digits,
// "+", "." or "-", then ":".
bool hasScheme(const QString& href)
{
    if (href.isEmpty() || !isAsciiLetter(href.front().unicode()))
        return false;
    for (qsizetype i = 1; i < href.size(); ++i) {
        const char16_t c = href[i].unicode();
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

bool isUrlOrAbsolute(const QString& href)
{
    return href.startsWith(u'/') || href.startsWith(u'\\') || hasScheme(href);
}

bool leavesFolder(const QString& cleaned)
{
    return cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")) ||
           cleaned.startsWith(u'/');
}

QString titleOf(const XmlNode& leaf)
{
    for (XmlNode child = leaf.firstChild(); child; child = child.nextSibling())
        if (child.nodeType() == NODE_ELEMENT && child.nodeName() == QLatin1String("title"))
            return child.text().simplified();
    return {};
}

LeafFacts::Operation operationOf(const QString& operation)
{
    const QString lower = operation.toLower();
    if (lower == QLatin1String("new"))
        return LeafFacts::Operation::New;
    if (lower == QLatin1String("replace"))
        return LeafFacts::Operation::Replace;
    if (lower == QLatin1String("append"))
        return LeafFacts::Operation::Append;
    if (lower == QLatin1String("delete"))
        return LeafFacts::Operation::Delete;
    return LeafFacts::Operation::Unknown;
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
    if (isUrlOrAbsolute(given))
        return {};
    const QString joined = relativeFolder + u'/' + given;
    // Most hrefs are plain paths down from the backbone: nothing to clean.
    const bool plain = !given.contains(QLatin1String("./")) &&
                       !given.contains(QLatin1String("//")) && !given.endsWith(u'.');
    const QString cleaned = plain ? joined : QDir::cleanPath(joined);
    return leavesFolder(cleaned) ? QString() : cleaned;
}

SequenceLoader::SequenceLoader(const QString& applicationFolder)
    : applicationFolder_(applicationFolder), confined_(applicationFolder)
{
}

LoadedSequence SequenceLoader::load(const QString& number) const
{
    LoadedSequence sequence;
    sequence.number = number;
    sequence.error = loadBackbone(number + QStringLiteral("/index.xml"), sequence.index);
    if (!sequence.error.isEmpty())
        return sequence;
    sequence.hasRegional =
        QFileInfo(applicationFolder_ + u'/' + number + u'/' + kRegionalBackbone).isFile();
    if (sequence.hasRegional) {
        sequence.error = loadBackbone(number + u'/' + kRegionalBackbone, sequence.regional);
        if (!sequence.error.isEmpty())
            return sequence;
    }
    sequence.utilFiles = utilFilesOf(number);
    BackbonePlace index{number + QStringLiteral("/index.xml"), number, number, {}};
    readLeaves(sequence.index, index, sequence);
    if (sequence.hasRegional) {
        BackbonePlace regional{
            number + u'/' + kRegionalBackbone, number + QStringLiteral("/m1/eu"), number, {}};
        readLeaves(sequence.regional, regional, sequence);
    }
    return sequence;
}

QString SequenceLoader::loadBackbone(const QString& relativePath, XmlDocument& document) const
{
    const QString path = applicationFolder_ + u'/' + relativePath;
    document.validateOnParse = false;
    if (document.load(path))
        return {};
    // A backbone that leaves the xlink declaration to its DTD needs the DTD read (from
    // within the application folder only).
    const XmlParseError first = document.parseError();
    XmlDocument withDtd;
    withDtd.validateOnParse = false;
    withDtd.resolveExternals = true;
    withDtd.externalsRoot = applicationFolder_;
    if (QFileInfo(path).isFile() && withDtd.load(path)) {
        document = withDtd;
        return {};
    }
    return QStringLiteral("%1:%2:%3: the backbone cannot be read: %4")
        .arg(path)
        .arg(first.line)
        .arg(first.linepos)
        .arg(first.reason);
}

QStringList SequenceLoader::utilFilesOf(const QString& number) const
{
    const QString folder = applicationFolder_ + u'/' + number + QStringLiteral("/util");
    const QDir base(folder);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << number + QStringLiteral("/util/") + base.relativeFilePath(it.next());
    files.sort();
    return files;
}

void SequenceLoader::readLeaves(const XmlDocument& backbone, BackbonePlace& place,
                                LoadedSequence& sequence) const
{
    // Every leaf at any depth, without recursion: backbones may nest deeper than the stack
    // allows.
    std::vector<XmlNode> pending{backbone.documentElement()};
    while (!pending.empty()) {
        const XmlNode element = pending.back();
        pending.pop_back();
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            if (child.nodeType() != NODE_ELEMENT)
                continue;
            if (child.nodeName() == QLatin1String("leaf"))
                sequence.leaves.emplace(child.identity(), factsOf(child, place, sequence.texts));
            else
                pending.push_back(child);
        }
    }
}

LeafFacts SequenceLoader::factsOf(const XmlNode& leaf, BackbonePlace& place, LeafTexts& texts) const
{
    LeafFacts facts;
    const QString ctdId = leaf.attributeText(QStringLiteral("ID"));
    const QString operation = leaf.attributeText(QStringLiteral("operation"));
    const QString modifiedFile = leaf.attributeText(QStringLiteral("modified-file"));
    const QString givenHref = leaf.attributeText(QStringLiteral("xlink:href"));
    const QString cleaned = cleanedHref(givenHref, place.relativeFolder);
    facts.ctdId = texts.add(ctdId);
    facts.operation = texts.add(operation);
    facts.kind = operationOf(operation);
    facts.applicationVersion = texts.add(leaf.attributeText(QStringLiteral("application-version")));
    facts.modifiedFile = texts.add(modifiedFile);
    if (!ctdId.isEmpty())
        facts.key = texts.addKey(place.relativePath + u'#' + ctdId);
    if (modifies(facts.kind))
        addTargets(modifiedFile, place, texts, facts);
    facts.title = texts.add(titleOf(leaf));
    facts.givenHref = texts.add(givenHref);
    facts.cleanedHref = texts.add(cleaned);
    if (cleaned.isEmpty())
        return facts;
    const ConfinedEntry entry = confined_.entry(applicationFolder_ + u'/' + cleaned);
    facts.file = !entry.inside       ? LeafFacts::File::Outside
                 : entry.regularFile ? LeafFacts::File::Present
                                     : LeafFacts::File::Missing;
    facts.filesize = entry.size;
    return facts;
}

void SequenceLoader::addTargets(const QString& modifiedFile, BackbonePlace& place, LeafTexts& texts,
                                LeafFacts& facts)
{
    const qsizetype hash = modifiedFile.lastIndexOf(u'#');
    if (hash < 0)
        return;
    const QString file = normalizePath(modifiedFile.left(hash));
    const QString id = u'#' + modifiedFile.mid(hash + 1);
    if (file.isEmpty()) {
        facts.targets[0] = texts.addKey(place.relativePath + id);
        facts.targetCount = 1;
        return;
    }
    QString first;
    for (const QString& base : {place.relativeFolder, place.sequenceFolder}) {
        // Leaves point at a handful of backbones: each path is cleaned once.
        const QString joined = base + u'/' + file;
        auto known = place.cleanedPaths.constFind(joined);
        if (known == place.cleanedPaths.constEnd())
            known = place.cleanedPaths.insert(joined, QDir::cleanPath(joined));
        const QString target = *known + id;
        if (facts.targetCount > 0 && target == first)
            continue;
        if (facts.targetCount == 0)
            first = target;
        facts.targets[static_cast<size_t>(facts.targetCount++)] = texts.addKey(target);
    }
}

} // namespace rv::model
