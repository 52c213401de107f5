#include "SequenceLoader.h"

#include "validation/SequenceLocation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <vector>

namespace rv::model {

namespace {

const QString kRegionalBackbone = QStringLiteral("m1/eu/eu-regional.xml");

bool isUrlOrAbsolute(const QString& href)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return href.startsWith(u'/') || href.startsWith(u'\\') || scheme.match(href).hasMatch();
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
    readLeaves(sequence.index, number, sequence);
    if (sequence.hasRegional)
        readLeaves(sequence.regional, number + QStringLiteral("/m1/eu"), sequence);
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

void SequenceLoader::readLeaves(const XmlDocument& backbone, const QString& relativeFolder,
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
                sequence.leaves.insert(child.identity(), factsOf(child, relativeFolder));
            else
                pending.push_back(child);
        }
    }
}

LeafFacts SequenceLoader::factsOf(const XmlNode& leaf, const QString& relativeFolder) const
{
    LeafFacts facts;
    facts.ctdId = leaf.attributeText(QStringLiteral("ID"));
    facts.operation = leaf.attributeText(QStringLiteral("operation"));
    facts.applicationVersion = leaf.attributeText(QStringLiteral("application-version"));
    facts.modifiedFile = leaf.attributeText(QStringLiteral("modified-file"));
    facts.title = titleOf(leaf);
    facts.givenHref = leaf.attributeText(QStringLiteral("xlink:href"));
    facts.cleanedHref = cleanedHref(facts.givenHref, relativeFolder);
    if (facts.cleanedHref.isEmpty())
        return facts;
    const ConfinedEntry entry = confined_.entry(applicationFolder_ + u'/' + facts.cleanedHref);
    facts.file = !entry.inside       ? LeafFacts::File::Outside
                 : entry.regularFile ? LeafFacts::File::Present
                                     : LeafFacts::File::Missing;
    facts.filesize = entry.size;
    return facts;
}

} // namespace rv::model
