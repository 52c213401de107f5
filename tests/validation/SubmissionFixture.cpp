/*
 * Builds the submission trees that the validation tests read, inside a temporary folder that the
 * fixture empties when it is destroyed. Every path starts at the application folder and goes
 * through sequenceFolder. leaf hashes whatever is on disk at the moment it is called, so a
 * document must be written before its leaf, the regional backbone before module1Xml, and index.xml
 * before its MD5 file. writeValidSequence follows that order from start to finish. The free
 * helpers read back the log a test produced as plain lines and keep only its error and warning
 * findings.
 */
#include "SubmissionFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ftw.h>

namespace rv {

namespace {

// Creates any missing parent folders first, so callers can write a deep relative path such as
// m3/changed/two.pdf in one call.
void writeBytes(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// Returns an empty array when the file cannot be opened, so a missing file is hashed and copied as
// empty content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files writeBackbone copies into util/dtd, so that the DOCTYPE paths in index.xml and
// eu-regional.xml resolve inside the sequence.
const char* const kDtds[] = {"ich-ectd-3-2.dtd", "eu-regional.dtd", "eu-envelope.mod",
                             "eu-leaf.mod"};

} // namespace

// dir_ is declared before application_, so it already exists when its path is used here; with the
// default argument the application folder is <temporary>/repo/app.
SubmissionFixture::SubmissionFixture(const QString& applicationPath)
    : application_(dir_.filePath(applicationPath))
{
    // mkpath also creates the intermediate repo folder.
    QDir().mkpath(application_);
}

SubmissionFixture::~SubmissionFixture()
{
    // Empties the tree first; QTemporaryDir then removes its own folder when dir_ is destroyed
    // after this body runs.
    removeTreeContents(dir_.path());
}

QString SubmissionFixture::sequenceFolder(const QString& sequence) const
{
    return application_ + u'/' + sequence;
}

QString SubmissionFixture::backbone(const QString& sequence) const
{
    return sequenceFolder(sequence) + QStringLiteral("/index.xml");
}

QString SubmissionFixture::write(const QString& sequence, const QString& relative,
                                 const QByteArray& content)
{
    // relative may contain folders, which writeBytes creates; the returned path lets callers hash
    // or remove the file later.
    const QString path = sequenceFolder(sequence) + u'/' + relative;
    writeBytes(path, content);
    return path;
}

QString SubmissionFixture::md5(const QString& path) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5).toHex());
}

QString SubmissionFixture::leaf(const QString& sequence, const QString& baseFolder,
                                const QString& href, const QString& id, const QString& extra)
{
    // baseFolder is the folder, relative to the sequence, of the backbone that holds the leaf, and
    // must be empty or end in a slash: "m1/eu/" with "10-cover/fr/cover.pdf" hashes
    // <sequence>/m1/eu/10-cover/fr/cover.pdf.
    const QString path = sequenceFolder(sequence) + u'/' + baseFolder + href;
    QString attributes = extra;
    // A checksum or operation given in extra takes precedence; otherwise the file's current MD5
    // and operation new are added, so the file must exist before this call.
    if (!attributes.contains(QLatin1String("checksum=")))
        attributes += QStringLiteral(" checksum=\"%1\"").arg(md5(path));
    if (!attributes.contains(QLatin1String("operation=")))
        attributes += QStringLiteral(" operation=\"new\"");
    // %1 appears twice, so the title gets the same text as the ID.
    return QStringLiteral("<leaf ID=\"%1\" xlink:href=\"%2\" checksum-type=\"md5\"%3>"
                          "<title>%1</title></leaf>")
        .arg(id, href, attributes);
}

void SubmissionFixture::writeBackbone(const QString& sequence, const QString& modules,
                                      const QString& root)
{
    // Copies each file from the source tree's RV_ECTD_DIR into the sequence, overwriting it on
    // every call.
    for (const char* dtd : kDtds)
        write(sequence, QStringLiteral("util/dtd/") + QLatin1String(dtd),
              readBytes(QStringLiteral(RV_ECTD_DIR "/") + QLatin1String(dtd)));
    // The root name fills the DOCTYPE as well as the element's opening and closing tags.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE %1 SYSTEM \"util/dtd/ich-ectd-3-2.dtd\">\n"
                       "<%1 xmlns:ectd=\"http://www.ich.org/ectd\" "
                       "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.2\">\n"
                       "%2\n</%1>\n")
            .arg(root, modules);
    // index-md5.txt is written only after index.xml is final, because it holds the hash of the
    // bytes just written.
    const QString path = write(sequence, QStringLiteral("index.xml"), xml.toUtf8());
    write(sequence, QStringLiteral("index-md5.txt"), md5(path).toLatin1());
}

void SubmissionFixture::writeWithIntroductionLeaves(const QString& sequence, const QString& leaves)
{
    // module1Xml hashes m1/eu/eu-regional.xml, so writeRegional must already have run for this
    // sequence.
    writeBackbone(sequence, module1Xml(sequence) +
                                QStringLiteral("<m2-common-technical-document-summaries>"
                                               "<m2-2-introduction>") +
                                leaves +
                                QStringLiteral("</m2-2-introduction>"
                                               "</m2-common-technical-document-summaries>"));
}

void SubmissionFixture::writeRegional(const QString& sequence, const QString& m1eu)
{
    // The DOCTYPE climbs two folders because this file lives at m1/eu below the sequence; the
    // sequence number fills both the sequence and related-sequence elements.
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE eu:eu-backbone SYSTEM \"../../util/dtd/eu-regional.dtd\">\n"
            "<eu:eu-backbone xmlns:eu=\"http://europa.eu.int\" "
            "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.1\">\n"
            "<eu-envelope><envelope country=\"fr\"><identifier>x</identifier>"
            "<submission type=\"maa\"><procedure-tracking><number>1</number></procedure-tracking>"
            "</submission><submission-unit type=\"initial\"/><applicant>A</applicant>"
            "<agency code=\"FR-ANSM\"/><procedure type=\"national\"/>"
            "<invented-name>N</invented-name><sequence>%1</sequence>"
            "<related-sequence>%1</related-sequence><submission-description>d"
            "</submission-description></envelope></eu-envelope>\n"
            "<m1-eu>%2</m1-eu>\n</eu:eu-backbone>\n")
            .arg(sequence, m1eu);
    write(sequence, QStringLiteral("m1/eu/eu-regional.xml"), xml.toUtf8());
}

QString SubmissionFixture::module1Xml(const QString& sequence)
{
    // The leaf points at the regional backbone and uses an empty base folder, since index.xml sits
    // at the sequence root.
    return QStringLiteral("<m1-administrative-information-and-prescribing-information>") +
           leaf(sequence, {}, QStringLiteral("m1/eu/eu-regional.xml"), QStringLiteral("m1")) +
           QStringLiteral("</m1-administrative-information-and-prescribing-information>");
}

QString SubmissionFixture::module2Xml(const QString& sequence)
{
    // Writes the PDF before building its leaf, so the leaf's checksum matches the file.
    write(sequence, QStringLiteral("m2/22-intro/introduction.pdf"), "%PDF intro");
    return QStringLiteral("<m2-common-technical-document-summaries><m2-2-introduction>") +
           leaf(sequence, {}, QStringLiteral("m2/22-intro/introduction.pdf"),
                QStringLiteral("m2a")) +
           QStringLiteral("</m2-2-introduction></m2-common-technical-document-summaries>");
}

void SubmissionFixture::writeValidSequence(const QString& sequence)
{
    // The cover letter is written before its leaf is built, and the regional file before
    // module1Xml hashes it; module1Xml and module2Xml are both evaluated before writeBackbone
    // runs.
    write(sequence, QStringLiteral("m1/eu/10-cover/fr/cover.pdf"), "%PDF cover");
    writeRegional(sequence, QStringLiteral("<m1-0-cover><specific country=\"fr\">") +
                                leaf(sequence, QStringLiteral("m1/eu/"),
                                     QStringLiteral("10-cover/fr/cover.pdf"),
                                     QStringLiteral("c") + sequence) +
                                QStringLiteral("</specific></m1-0-cover>"));
    writeBackbone(sequence, module1Xml(sequence) + module2Xml(sequence));
}

void removeTreeContents(const QString& folder)
{
    // FTW_DEPTH visits a folder's contents before the folder itself, so each folder is already
    // empty when remove reaches it; level 0 is the starting folder, which is kept. The 16 limits
    // how many descriptors nftw holds open.
    const auto remove = [](const char* path, const struct stat*, int, FTW* at) {
        return at->level == 0 ? 0 : ::remove(path);
    };
    ::nftw(QFile::encodeName(folder).constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

QStringList logLines(const QString& logFile)
{
    QStringList lines;
    // The log uses CR LF line ends; each line keeps only what follows the first " - ", which drops
    // the timestamp.
    for (const QString& line :
         QString::fromUtf8(readBytes(logFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
    return lines;
}

QStringList findings(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("ERROR:   ")) ||
            line.startsWith(QLatin1String("WARNING: ")))
            kept << line;
    return kept;
}

} // namespace rv
