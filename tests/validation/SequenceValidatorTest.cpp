// One sequence validated end to end over small submissions built in temporary folders;
// each case checks the findings (ERROR and WARNING lines after the timestamp) and the result.
#include "validation/SequenceValidator.h"
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace rv {
namespace {

// The sequence folder most cases use; with the default application path "repo/app" it lies at
// repo/app/0000 below the fixture root, so "../../x" written from it lands at repo/x, beside the
// application folder.
const QString kSeq = QStringLiteral("0000");

// The engine with the shipped rules, logging through a private logger.
struct EngineHarness : RulesHarness {
    // Base classes are built before members, so the log and rules exist by the time the engine is
    // handed them.
    explicit EngineHarness(short level) : RulesHarness(level), engine(log, rules) {}
    SequenceValidator engine;
};

// A Unix socket bound at the path; it stays there after the descriptor is closed.
void makeSocket(const QByteArray& path)
{
    // Zeroing the whole address keeps the byte after the copied path at zero, which ends the path
    // the kernel reads from sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave at least one byte of sun_path for that zero; being an ASSERT in a void
    // function, a failure returns at once without creating anything.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Binding is what puts the socket's entry in the folder; closing the descriptor afterwards
    // leaves that entry behind for the scan to meet.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// A backbone without a document type declaration: loaded without DTD validation, so
// documents the DTD would reject reach the engine's own checks.
void writeUndeclaredBackbone(SubmissionFixture& f, const QString& root, const QString& modules)
{
    // %1 names the root element and %2 its content; with no DOCTYPE the parser has no DTD to check
    // against, so only the engine's own checks judge the structure.
    const QString path = f.write(kSeq, QStringLiteral("index.xml"),
                                 QStringLiteral("<%1 xmlns:ectd=\"http://www.ich.org/ectd\" "
                                                "xmlns:xlink=\"http://www.w3c.org/1999/xlink\">"
                                                "%2</%1>")
                                     .arg(root, modules)
                                     .toUtf8());
    // The checksum file is made from the bytes just written, so the checksum step passes and the
    // later checks are the ones that report.
    f.write(kSeq, QStringLiteral("index-md5.txt"), f.md5(path).toLatin1());
}

// A backbone whose Module 2 introduction holds the leaves given, beside Module 1.
void writeWithIntroductionLeaves(SubmissionFixture& f, const QString& leaves)
{
    // The fixture rebuilds index.xml around these leaves, so any document earlier listed in the
    // introduction and not named here is no longer in the backbone.
    f.writeWithIntroductionLeaves(kSeq, leaves);
}

// A valid sequence whose introduction has a second document, with the right checksum, in
// the quality overall summary's folder.
void writeMisplacedIntroduction(SubmissionFixture& f)
{
    // The valid sequence already holds m2/22-intro/introduction.pdf; the extra file goes under
    // 23-qos, which the rules expect for a different section.
    f.writeValidSequence();
    f.write(kSeq, QStringLiteral("m2/23-qos/intro.pdf"), "%PDF moved");
    // Both files are listed in the introduction, so only the second one's folder is wrong and it
    // is the single warning these cases expect.
    writeWithIntroductionLeaves(
        f, f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("a")) +
               f.leaf(kSeq, {}, QStringLiteral("m2/23-qos/intro.pdf"), QStringLiteral("w")));
}

// The regional backbone given, then index.xml and its checksums written anew.
void replaceRegional(SubmissionFixture& f, const QByteArray& xml)
{
    // The cover is rewritten because the new regional XML may point at it; without it a regional
    // leaf would report a missing file instead of the finding under test.
    f.write(kSeq, QStringLiteral("m1/eu/10-cover/fr/cover.pdf"), "%PDF cover");
    f.write(kSeq, QStringLiteral("m1/eu/eu-regional.xml"), xml);
    f.writeBackbone(kSeq, f.module1Xml(kSeq) + f.module2Xml(kSeq));
}

// An EU regional backbone without a document type declaration, so that it may hold what
// the regional DTD would reject.
QByteArray undeclaredRegional(const QString& m1eu)
{
    // %1 becomes the content of m1-eu; the namespace declarations stay so eu: and xlink: prefixes
    // still resolve without a DTD.
    return QStringLiteral("<eu:eu-backbone xmlns:eu=\"http://europa.eu.int\" "
                          "xmlns:xlink=\"http://www.w3c.org/1999/xlink\"><m1-eu>%1</m1-eu>"
                          "</eu:eu-backbone>")
        .arg(m1eu)
        .toUtf8();
}

// One row of the parameterised test: name labels the case, arrange builds the files, expected
// lists the ERROR and WARNING lines in the order they are logged, and result is
// ValidateSubmission's return.
struct EngineCase {
    const char* name;
    std::function<void(SubmissionFixture&)> arrange;
    // {app} stands for the application folder's full path, {md5} for index.xml's MD5; a
    // line ending in "*" only has to start with what comes before it.
    QStringList expected;
    // Can be false with no findings expected, or true only when every check passes; "empty
    // checksum file" shows a WARNING alone already makes the result false.
    bool result;
    // Which sequence folder's index.xml is validated; cases that test serial numbers such as
    // "00a1" set it to match what arrange wrote.
    QString sequence = kSeq;
    // Path of the application folder below the fixture root; cases move it under "util/app" or
    // "m2/22-intro/app" to show that folder names above the sequence are not matched by the rules.
    QString applicationPath = QStringLiteral("repo/app");
};

// Compares line by line, so both count and order matter; placeholders are expanded per line before
// comparing.
void expectFindings(const QStringList& actual, const QStringList& expected, SubmissionFixture& f,
                    const QString& sequence)
{
    // Sizes are asserted first, which stops the test before the loop indexes past the end of
    // actual; the message prints every actual line so a mismatch shows what was logged.
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // For example "{app}" in "Unable to open {app}/0000/index-md5.txt." becomes the fixture's
        // full application path.
        QString want = expected[i];
        want.replace(QStringLiteral("{app}"), f.application());
        // The MD5 is taken of the backbone of the case's own sequence, so it matches what the
        // engine computed for that file.
        want.replace(QStringLiteral("{md5}"), f.md5(f.backbone(sequence)));
        // "XML parsing stopped at app/0000/index.xml:*" thus matches any line and column the
        // parser reports after that prefix.
        if (want.endsWith(u'*'))
            EXPECT_TRUE(actual[i].startsWith(want.chopped(1))) << actual[i].toStdString();
        else
            EXPECT_EQ(actual[i], want);
    }
}

// Cases share one runner; each builds its own fixture, so nothing written by one case is seen by
// another.
const EngineCase kCases[] = {
    {"valid sequence", [](SubmissionFixture& f) { f.writeValidSequence(); }, {}, true},
    {"missing backbone",
     [](SubmissionFixture& f) { QDir().mkpath(f.sequenceFolder(kSeq)); },
     {"ERROR:       \"app/0000/index.xml\" does not exist."},
     false},
    {"letter in the serial number",
     [](SubmissionFixture& f) { f.writeValidSequence(QStringLiteral("00a1")); },
     {"ERROR:       Serial number is invalid: \"00a1\""},
     false,
     QStringLiteral("00a1")},
    {"two-character serial number",
     [](SubmissionFixture& f) { f.writeValidSequence(QStringLiteral("01")); },
     {"ERROR:       Serial number is invalid: \"01\""},
     false,
     QStringLiteral("01")},
    {"missing checksum file",
     [](SubmissionFixture& f) {
         // Removing the checksum file after a valid sequence gives two findings: one from the
         // existence check and one from the attempt to read it.
         f.writeValidSequence();
         QFile::remove(f.sequenceFolder(kSeq) + QStringLiteral("/index-md5.txt"));
     },
     {"ERROR:       File \"app/0000/index-md5.txt\" does not exist.",
      "ERROR:       Unable to open {app}/0000/index-md5.txt."},
     false},
    {"wrong checksum",
     [](SubmissionFixture& f) {
         f.writeValidSequence();
         // Upper-case letters in the stored value come back lower-cased in the finding, so the
         // engine lower-cases the stored checksum before it compares and reports it.
         f.write(kSeq, QStringLiteral("index-md5.txt"), "0123456789ABCDEF0123456789abcdef");
     },
     {"ERROR:       MD5 Hash \"0123456789abcdef0123456789abcdef\" of the file "
      "\"app/0000/index.xml\" is invalid.  The calculated MD5 Hash is \"{md5}\"."},
     false},
    {"checksum in upper case after a label, with a line break",
     [](SubmissionFixture& f) {
         // A label before the checksum, upper case and a trailing CR LF are all accepted: the case
         // passes with no findings.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("index-md5.txt"),
                 "md5 is " + f.md5(f.backbone()).toUpper().toLatin1() + " \r\n");
     },
     {},
     true},
    {"empty checksum file",
     [](SubmissionFixture& f) {
         f.writeValidSequence();
         // An empty checksum file is only a WARNING, yet the result is still false.
         f.write(kSeq, QStringLiteral("index-md5.txt"), "");
     },
     {"WARNING:     File [{app}/0000/index-md5.txt] is empty."},
     false},
    {"backbone the DTD rejects",
     [](SubmissionFixture& f) { f.writeBackbone(kSeq, QStringLiteral("<m9-unknown/>")); },
     {"ERROR:       XML parsing stopped at app/0000/index.xml:*", "ERROR:           *"},
     false},
    {"not an eCTD backbone",
     [](SubmissionFixture& f) { writeUndeclaredBackbone(f, QStringLiteral("ectd"), {}); },
     {"ERROR:       This file is not an eCTD backbone."},
     false},
    {"no Module 1",
     [](SubmissionFixture& f) { f.writeBackbone(kSeq, f.module2Xml(kSeq)); },
     {"ERROR:   Cannot locate Module 1 node in \"app/0000/index.xml\".",
      "ERROR:   Cannot locate Module 1 backbone in \"app/0000/index.xml\"."},
     false},
    {"Module 1 naming only a PDF",
     [](SubmissionFixture& f) {
         // Module 1 exists here but names only a PDF, so the node is found and only the missing
         // regional backbone is reported.
         f.write(kSeq, QStringLiteral("m1/cover.pdf"), "%PDF");
         f.writeBackbone(
             kSeq,
             QStringLiteral("<m1-administrative-information-and-prescribing-information>") +
                 f.leaf(kSeq, {}, QStringLiteral("m1/cover.pdf"), QStringLiteral("p")) +
                 QStringLiteral("</m1-administrative-information-and-prescribing-information>") +
                 f.module2Xml(kSeq));
     },
     {"ERROR:   Cannot locate Module 1 backbone in \"app/0000/index.xml\"."},
     false},
    {"stray files, skipped style sheets and util files",
     [](SubmissionFixture& f) {
         // Files under util at the top of the sequence folder and lower-case .css/.xsl names are
         // skipped; the expected findings show "b.XSL" and the "Util" folder are not, so both
         // matches are case-sensitive.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("m2/22-intro/stray.pdf"), "x");
         f.write(kSeq, QStringLiteral("util/style/ectd.xsl"), "x");
         f.write(kSeq, QStringLiteral("util/readme.pdf"), "x");
         f.write(kSeq, QStringLiteral("m2/a.css"), "x");
         f.write(kSeq, QStringLiteral("m2/b.XSL"), "x");
         // The expected order, b.XSL before 22-intro and Util, shows a folder's own files are
         // reported before its subfolders are entered.
         f.write(kSeq, QStringLiteral("m2/Util/x.pdf"), "x");
     },
     {"ERROR:   File in submission folder is not in backbone: \"app/0000/m2/b.XSL\"",
      "ERROR:   File in submission folder is not in backbone: \"app/0000/m2/22-intro/stray.pdf\"",
      "ERROR:   File in submission folder is not in backbone: \"app/0000/m2/Util/x.pdf\""},
     false},
    {"a util folder above the sequence skips nothing",
     [](SubmissionFixture& f) {
         // With the application under "util/app", the util folder lies above the sequence folder
         // and skips nothing, so the stray file is still reported.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("m2/22-intro/stray.pdf"), "x");
     },
     {"ERROR:   File in submission folder is not in backbone: \"app/0000/m2/22-intro/stray.pdf\""},
     false,
     kSeq,
     QStringLiteral("util/app")},
    {"empty document",
     [](SubmissionFixture& f) {
         f.writeValidSequence();
         // An empty document listed in the backbone gives a WARNING and a false result.
         f.write(kSeq, QStringLiteral("m2/22-intro/introduction.pdf"), "");
         writeWithIntroductionLeaves(
             f,
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("e")));
     },
     {"WARNING:     File [{app}/0000/m2/22-intro/introduction.pdf] is empty."},
     false},
    {"document without a checksum attribute",
     [](SubmissionFixture& f) {
         // Without Module 1 the two Module 1 errors come first; the leaf's missing checksum
         // attribute is reported after them.
         f.write(kSeq, QStringLiteral("m2/22-intro/intro.pdf"), "x");
         writeUndeclaredBackbone(
             f, QStringLiteral("ectd:ectd"),
             QStringLiteral("<m2-common-technical-document-summaries><m2-2-introduction>"
                            "<leaf ID=\"a\" xlink:href=\"m2/22-intro/intro.pdf\"/>"
                            "</m2-2-introduction></m2-common-technical-document-summaries>"));
     },
     {"ERROR:   Cannot locate Module 1 node in \"app/0000/index.xml\".",
      "ERROR:   Cannot locate Module 1 backbone in \"app/0000/index.xml\".",
      "ERROR:       MD5 checksum attribute does not exist."},
     false},
    {"document in a deleted leaf is not in the backbone",
     [](SubmissionFixture& f) {
         // A leaf with operation="delete" does not count as listing its file, so old.pdf is still
         // a stray.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("m2/22-intro/old.pdf"), "x");
         writeWithIntroductionLeaves(f, f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/old.pdf"),
                                               QStringLiteral("d"),
                                               QStringLiteral(" operation=\"delete\"")));
         // The rewritten introduction no longer lists introduction.pdf, so it is removed to keep
         // it from being a second stray.
         QFile::remove(f.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/introduction.pdf"));
     },
     {"ERROR:   File in submission folder is not in backbone: \"app/0000/m2/22-intro/old.pdf\""},
     false},
    {"missing document",
     [](SubmissionFixture& f) {
         // gone.pdf is listed but never written; introduction.pdf is removed for the same reason
         // as above.
         f.writeValidSequence();
         writeWithIntroductionLeaves(f, f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/gone.pdf"),
                                               QStringLiteral("g"),
                                               QStringLiteral(" checksum=\"0\"")));
         QFile::remove(f.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/introduction.pdf"));
     },
     {"ERROR:       \"app/0000/m2/22-intro/gone.pdf\" does not exist."},
     false},
    {"documents outside the application folder or not regular files",
     [](SubmissionFixture& f) {
         // "../../outside.pdf" from repo/app/0000 lands at repo/outside.pdf, outside repo/app.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("../../outside.pdf"), "secret");
         // Beside the application folder, under a name that begins with its name.
         f.write(kSeq, QStringLiteral("../../app-old/secret.pdf"), "secret");
         // The findings follow the order of these leaves; introduction.pdf stays on disk but is no
         // longer listed, so it closes the list as a stray.
         const QString leaves =
             f.leaf(kSeq, {}, QStringLiteral("../../outside.pdf"), QStringLiteral("o")) +
             f.leaf(kSeq, {}, QStringLiteral("../../app-old/secret.pdf"), QStringLiteral("s")) +
             f.leaf(kSeq, {}, QStringLiteral("/etc/hostname"), QStringLiteral("h"),
                    QStringLiteral(" checksum=\"0\"")) +
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro"), QStringLiteral("f"),
                    QStringLiteral(" checksum=\"0\"")) +
             // Where opening leads through a missing folder and "..", not where the text leads.
             f.leaf(kSeq, {}, QStringLiteral("m2/missing/../22-intro"), QStringLiteral("g"),
                    QStringLiteral(" checksum=\"0\""));
         // "app-old" shares its first letters with "app" yet is reported outside, so containment
         // is judged by whole folder names rather than by a text prefix.
         writeWithIntroductionLeaves(f, leaves);
     },
     {"ERROR:       The path \"../../outside.pdf\" leads outside the application folder.",
      "ERROR:       The path \"../../app-old/secret.pdf\" leads outside the application "
      "folder.",
      "ERROR:       The path \"/etc/hostname\" leads outside the application folder.",
      "ERROR:       \"app/0000/m2/22-intro\" is not a regular file.",
      "ERROR:       \"app/0000/m2/missing/../22-intro\" is not a regular file.",
      "ERROR:   File in submission folder is not in backbone: "
      "\"app/0000/m2/22-intro/introduction.pdf\""},
     false},
    {"symbolic link to a folder is reported, not followed",
     [](SubmissionFixture& f) {
         // repo/elsewhere now holds stray.pdf and m2/elsewhere links to it.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("../../elsewhere/stray.pdf"), "x");
         // The link is reported as one entry and not followed, so stray.pdf behind it never
         // appears in the findings.
         QFile::link(f.root() + QStringLiteral("/repo/elsewhere"),
                     f.sequenceFolder(kSeq) + QStringLiteral("/m2/elsewhere"));
     },
     {"ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/elsewhere\" (a "
      "symbolic link to a folder, not followed)."},
     false},
    {"pipes, sockets and dangling links are reported",
     [](SubmissionFixture& f) {
         // Each of these entries is neither a regular file nor a folder.
         f.writeValidSequence();
         const QByteArray folder = QFile::encodeName(f.sequenceFolder(kSeq) + "/m2/");
         ::mkfifo(folder + "pipe", 0644);
         makeSocket(folder + "sock");
         // The link's target "gone" is never created; the findings come as dangling, pipe, sock,
         // name order rather than the order they were made.
         QFile::link(f.root() + QStringLiteral("/gone"), QString::fromUtf8(folder + "dangling"));
     },
     {"ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/dangling\" (a "
      "symbolic link that leads nowhere).",
      "ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/pipe\" (a named "
      "pipe).",
      "ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/sock\" (a socket)."},
     false},
    {"names that are not UTF-8 are reported with their bytes escaped",
     [](SubmissionFixture& f) {
         // The byte strings below are written raw, bypassing QString, so the names on disk are not
         // valid UTF-8.
         f.writeValidSequence();
         // hidden.pdf inside the badly named folder is not reported: the folder is reported itself
         // and not entered.
         const QByteArray folder = QFile::encodeName(f.sequenceFolder(kSeq) + "/m2/");
         ::close(::open(folder + "stray-\xff\xfe.pdf", O_CREAT | O_WRONLY, 0644));
         ::mkdir(folder + "caf\xe9", 0755);
         ::close(::open(folder + "caf\xe9/hidden.pdf", O_CREAT | O_WRONLY, 0644));
     },
     {"ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/caf\\xE9\" (its "
      "name is not valid UTF-8).",
      "ERROR:   Entry in submission folder is not in backbone: "
      "\"app/0000/m2/stray-\\xFF\\xFE.pdf\" "
      "(its name is not valid UTF-8)."},
     false},
    {"symbolic link to a document outside",
     [](SubmissionFixture& f) {
         // A link to a single file is reported as a "File", unlike the folder links above.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("../../elsewhere/secret.pdf"), "x");
         QFile::link(f.root() + QStringLiteral("/repo/elsewhere/secret.pdf"),
                     f.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/linked.pdf"));
         // The leaf for linked.pdf is refused as leading outside, so it does not count as listing
         // the file, which is then also a stray.
         writeWithIntroductionLeaves(
             f,
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("a")) +
                 f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/linked.pdf"), QStringLiteral("l")));
     },
     {"ERROR:       The path \"m2/22-intro/linked.pdf\" leads outside the application folder.",
      "ERROR:   File in submission folder is not in backbone: \"app/0000/m2/22-intro/linked.pdf\""},
     false},
    {"document reached through a link to a folder and \"..\" lies outside",
     [](SubmissionFixture& f) {
         // Built so that the text and the file system disagree: "lnk/../secret.pdf" read as text
         // is the decoy in 22-intro, but opened through the link it is repo/elsewhere/secret.pdf.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("../../elsewhere/inner/x.pdf"), "x");
         // The decoy is listed by leaf "d", so it is not a stray and does not add a finding.
         f.write(kSeq, QStringLiteral("m2/22-intro/secret.pdf"), "decoy");
         const QString secret = f.write(kSeq, QStringLiteral("../../elsewhere/secret.pdf"), "s");
         QFile::link(f.root() + QStringLiteral("/repo/elsewhere/inner"),
                     f.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/lnk"));
         // The checksum given is the outside file's, so following the link would pass the checksum
         // step; the expected finding shows the path is refused instead.
         writeWithIntroductionLeaves(
             f,
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("a")) +
                 f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/secret.pdf"), QStringLiteral("d")) +
                 f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/lnk/../secret.pdf"),
                        QStringLiteral("s"),
                        QStringLiteral(" checksum=\"%1\"").arg(f.md5(secret))));
     },
     {"ERROR:       The path \"m2/22-intro/lnk/../secret.pdf\" leads outside the application "
      "folder.",
      "ERROR:   Entry in submission folder is not in backbone: \"app/0000/m2/22-intro/lnk\" (a "
      "symbolic link to a folder, not followed)."},
     false},
    {"regional backbone reached through a link to a folder and \"..\" lies outside",
     [](SubmissionFixture& f) {
         // Same layout as the document case above, applied to the regional backbone named from
         // Module 1.
         f.writeValidSequence();
         QFile::copy(f.sequenceFolder(kSeq) + QStringLiteral("/m1/eu/eu-regional.xml"),
                     f.root() + QStringLiteral("/repo/elsewhere/eu-regional.xml"));
         f.write(kSeq, QStringLiteral("../../elsewhere/inner/x.pdf"), "x");
         // m1/lnk leads to repo/elsewhere/inner, whose ".." is repo/elsewhere, where the outside
         // copy of the regional file lies.
         QFile::link(f.root() + QStringLiteral("/repo/elsewhere/inner"),
                     f.sequenceFolder(kSeq) + QStringLiteral("/m1/lnk"));
         // The rewritten Module 1 names only the linked path, so the real eu-regional.xml and its
         // cover become strays; the path is reported twice in the expected findings.
         f.writeBackbone(
             kSeq,
             QStringLiteral("<m1-administrative-information-and-prescribing-information>") +
                 f.leaf(kSeq, {}, QStringLiteral("m1/lnk/../eu-regional.xml"), QStringLiteral("m1"),
                        QStringLiteral(" checksum=\"%1\"")
                            .arg(f.md5(f.root() +
                                       QStringLiteral("/repo/elsewhere/eu-regional.xml")))) +
                 QStringLiteral("</m1-administrative-information-and-prescribing-information>") +
                 f.module2Xml(kSeq));
     },
     {"ERROR:       The path \"m1/lnk/../eu-regional.xml\" leads outside the application "
      "folder.",
      "ERROR:       The path \"m1/lnk/../eu-regional.xml\" leads outside the application "
      "folder.",
      "ERROR:   Entry in submission folder is not in backbone: \"app/0000/m1/lnk\" (a symbolic "
      "link to a folder, not followed).",
      "ERROR:   File in submission folder is not in backbone: \"app/0000/m1/eu/eu-regional.xml\"",
      "ERROR:   File in submission folder is not in backbone: "
      "\"app/0000/m1/eu/10-cover/fr/cover.pdf\""},
     false},
    {"backbone that is a link to a file outside is not read",
     [](SubmissionFixture& f) {
         // The backbone itself is moved outside and a link put in its place, so even index.xml is
         // refused before being read.
         f.writeValidSequence();
         const QString outside = f.root() + QStringLiteral("/repo/elsewhere/index.xml");
         QDir().mkpath(f.root() + QStringLiteral("/repo/elsewhere"));
         QFile::rename(f.backbone(), outside);
         QFile::link(outside, f.backbone());
     },
     {"ERROR:       The path \"index.xml\" leads outside the application folder."},
     false},
    {"checksum file that is a link to a file outside is not read",
     [](SubmissionFixture& f) {
         // Neither the link nor its target is read: the only finding names the path, not any
         // content.
         f.writeValidSequence();
         const QString outside =
             f.write(kSeq, QStringLiteral("../../elsewhere/secret.txt"), "top secret words");
         const QString checksum = f.sequenceFolder(kSeq) + QStringLiteral("/index-md5.txt");
         QFile::remove(checksum);
         QFile::link(outside, checksum);
     },
     {"ERROR:       The path \"index-md5.txt\" leads outside the application folder."},
     false},
    {"checksum file far too large for a checksum",
     [](SubmissionFixture& f) {
         // One gibibyte is 1 << 30 = 1073741824 bytes; the finding shows the size is checked
         // against 4096 bytes before any reading.
         f.writeValidSequence();
         // Sparse: a gibibyte that takes no room on disk.
         const QString checksum = f.sequenceFolder(kSeq) + QStringLiteral("/index-md5.txt");
         // truncate extends the file with a hole, so the test needs no real gibibyte of disk.
         ASSERT_EQ(::truncate(QFile::encodeName(checksum).constData(), qint64(1) << 30), 0);
     },
     {"ERROR:       File \"app/0000/index-md5.txt\" is not a checksum file: it holds more than "
      "4096 bytes."},
     false},
    // As the EU rules write it: no href and an empty checksum.
    {"regional delete without href names no file",
     [](SubmissionFixture& f) {
         // The delete leaf has no href and an empty checksum; the case expects true with no
         // findings.
         f.writeValidSequence();
         f.writeRegional(kSeq,
                         QStringLiteral("<m1-0-cover><specific country=\"fr\">") +
                             f.leaf(kSeq, QStringLiteral("m1/eu/"),
                                    QStringLiteral("10-cover/fr/cover.pdf"), QStringLiteral("c")) +
                             QStringLiteral("</specific></m1-0-cover><m1-2-form><specific "
                                            "country=\"fr\"><leaf ID=\"d\" operation=\"delete\" "
                                            "checksum=\"\" checksum-type=\"md5\" modified-file="
                                            "\"../../../0000/m1/eu/eu-regional.xml#f\"><title>d"
                                            "</title></leaf></specific></m1-2-form>"));
         // Rebuilt after the regional file so the backbone refers to the regional file as it now
         // is.
         f.writeBackbone(kSeq, f.module1Xml(kSeq) + f.module2Xml(kSeq));
     },
     {},
     true},
    {"leaves without href that delete nothing",
     [](SubmissionFixture& f) {
         // A replace leaf in the regional backbone and a new leaf in Module 2, both without href,
         // are each reported by ID.
         replaceRegional(f, undeclaredRegional(QStringLiteral(
                                "<m1-0-cover><specific country=\"fr\"><leaf ID=\"c\" "
                                "operation=\"replace\"/></specific></m1-0-cover>")));
         // The regional leaf named no file, so the cover written by replaceRegional becomes a
         // stray.
         writeWithIntroductionLeaves(
             f,
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("a")) +
                 QStringLiteral("<leaf ID=\"n\" operation=\"new\" checksum=\"0\" "
                                "checksum-type=\"md5\"><title>n</title>"
                                "</leaf>"));
     },
     {"ERROR:       The leaf \"c\" has no href.", "ERROR:       The leaf \"n\" has no href.",
      "ERROR:   File in submission folder is not in backbone: "
      "\"app/0000/m1/eu/10-cover/fr/cover.pdf\""},
     false},
    {"document with the right checksum in the wrong folder",
     writeMisplacedIntroduction,
     {"WARNING:     File \"app/0000/m2/23-qos/intro.pdf\" should be located in folder "
      "\"app/0000/m2/22-intro/\"."},
     false},
    {"the expected folder above the sequence folder does not count",
     writeMisplacedIntroduction,
     {"WARNING:     File \"app/0000/m2/23-qos/intro.pdf\" should be located in folder "
      "\"app/0000/m2/22-intro/\"."},
     false,
     kSeq,
     QStringLiteral("m2/22-intro/app")},
    {"document with the right checksum and an illegal name",
     [](SubmissionFixture& f) {
         // The checksum matches, so the underscore in the name is the only finding expected.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("m2/22-intro/intro_1.pdf"), "%PDF named");
         writeWithIntroductionLeaves(
             f,
             f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/introduction.pdf"), QStringLiteral("a")) +
                 f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/intro_1.pdf"), QStringLiteral("n")));
     },
     {"ERROR:       The filename \"intro_1.pdf\" contains illegal characters."},
     false},
    {"backbone that is not well-formed",
     [](SubmissionFixture& f) {
         // The text breaks off on its second line, which the expected finding's ":2:" reflects.
         const QString path =
             f.write(kSeq, QStringLiteral("index.xml"), "<ectd>\n<m1-administrative");
         // A matching checksum keeps the checksum step quiet so the parse error is the first
         // finding.
         f.write(kSeq, QStringLiteral("index-md5.txt"), f.md5(path).toLatin1());
     },
     {"ERROR:       XML parsing stopped at app/0000/index.xml:2:*", "ERROR:           *"},
     false},
    {"DTD outside the application folder is not read",
     [](SubmissionFixture& f) {
         // The DTD copy is placed at repo/, which "../../" from repo/app/0000 reaches, outside the
         // application folder.
         f.writeValidSequence();
         QFile::copy(QStringLiteral(RV_ECTD_DIR "/ich-ectd-3-2.dtd"),
                     f.root() + QStringLiteral("/repo/ich-ectd-3-2.dtd"));
         QFile backbone(f.backbone());
         backbone.open(QIODevice::ReadOnly);
         // Only the DOCTYPE's system path changes; the checksum file is rewritten below so it
         // matches the changed bytes.
         const QByteArray xml = backbone.readAll().replace("\"util/dtd/ich-ectd-3-2.dtd\"",
                                                           "\"../../ich-ectd-3-2.dtd\"");
         backbone.close();
         const QString path = f.write(kSeq, QStringLiteral("index.xml"), xml);
         f.write(kSeq, QStringLiteral("index-md5.txt"), f.md5(path).toLatin1());
     },
     {"ERROR:       XML parsing stopped at app/0000/index.xml:*", "ERROR:           *"},
     false},
    {"document in another country's folder",
     [](SubmissionFixture& f) {
         // The leaf sits under country "fr" but points at the "de" folder; the fr cover is removed
         // so it is not a stray.
         f.writeValidSequence();
         f.write(kSeq, QStringLiteral("m1/eu/10-cover/de/cover.pdf"), "%PDF cover");
         f.writeRegional(kSeq,
                         QStringLiteral("<m1-0-cover><specific country=\"fr\">") +
                             f.leaf(kSeq, QStringLiteral("m1/eu/"),
                                    QStringLiteral("10-cover/de/cover.pdf"), QStringLiteral("c")) +
                             QStringLiteral("</specific></m1-0-cover>"));
         QFile::remove(f.sequenceFolder(kSeq) + QStringLiteral("/m1/eu/10-cover/fr/cover.pdf"));
         // The expected result is a WARNING about the folder and a false result.
         f.writeBackbone(kSeq, f.module1Xml(kSeq) + f.module2Xml(kSeq));
     },
     {"WARNING:     File \"app/0000/m1/eu/10-cover/de/cover.pdf\" should be located in folder "
      "\"app/0000/m1/eu/10-cover/fr/\"."},
     false},
    {"regional document without a checksum attribute",
     [](SubmissionFixture& f) {
         // The regional leaf has an href but no checksum attribute, which gives the only finding.
         replaceRegional(f, undeclaredRegional(QStringLiteral(
                                "<m1-0-cover><specific country=\"fr\"><leaf ID=\"c\" "
                                "xlink:href=\"10-cover/fr/cover.pdf\"/></specific></m1-0-cover>")));
     },
     {"ERROR:       Checksum attribute does not exist."},
     false},
    {"pi-leaf documents of an EU backbone are verified before its leaves",
     [](SubmissionFixture& f) {
         // pi-leaf comes after m1-0-cover in the XML, yet its missing file is reported first, so
         // pi-leaf documents are checked before the other leaves.
         replaceRegional(f, undeclaredRegional(QStringLiteral(
                                "<m1-0-cover><specific country=\"fr\"><leaf ID=\"c\" "
                                "xlink:href=\"10-cover/fr/cover.pdf\"/></specific></m1-0-cover>"
                                "<pi-leaf ID=\"p\" xlink:href=\"missing.pdf\" checksum=\"0\"/>")));
     },
     {"ERROR:       \"app/0000/m1/eu/missing.pdf\" does not exist.",
      "ERROR:       Checksum attribute does not exist."},
     false},
    {"deleted document in the regional backbone is still verified",
     [](SubmissionFixture& f) {
         // A delete leaf in the regional backbone still has its file verified, unlike the Module 2
         // delete above where the file counted as a stray; the case expects true.
         f.writeValidSequence();
         f.writeRegional(kSeq,
                         QStringLiteral("<m1-0-cover><specific country=\"fr\">") +
                             f.leaf(kSeq, QStringLiteral("m1/eu/"),
                                    QStringLiteral("10-cover/fr/cover.pdf"), QStringLiteral("c"),
                                    QStringLiteral(" operation=\"delete\"")) +
                             QStringLiteral("</specific></m1-0-cover>"));
         // The backbone is rewritten after the regional file changed.
         f.writeBackbone(kSeq, f.module1Xml(kSeq) + f.module2Xml(kSeq));
     },
     {},
     true},
    {"regional backbone that is not well-formed",
     [](SubmissionFixture& f) { replaceRegional(f, "<m1-eu>\n<m1-0-cover"); },
     {"ERROR:       XML parsing stopped at app/0000/m1/eu/eu-regional.xml:2:*",
      "ERROR:   File in submission folder is not in backbone: "
      "\"app/0000/m1/eu/10-cover/fr/cover.pdf\""},
     false},
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const EngineCase& c, std::ostream* out)
{
    *out << c.name;
}

class EngineCases : public ::testing::TestWithParam<EngineCase> {};

// Runs one row: builds its fixture, arranges it, validates, then compares findings before the
// result.
TEST_P(EngineCases, FindingsAndResult)
{
    const EngineCase& c = GetParam();
    // The fixture is made at the case's own application path.
    SubmissionFixture fixture(c.applicationPath);
    c.arrange(fixture);
    // The harness is built after arrange, so its temporary log folder is separate from the files
    // under test; INFORMATION is the threshold used by every case.
    EngineHarness harness(MessageHandler::SCORE_INFORMATION);
    const bool result = harness.engine.ValidateSubmission(fixture.backbone(c.sequence));
    // findings keeps only ERROR and WARNING lines, so INFO lines never affect a case.
    expectFindings(findings(logLines(harness.logFile())), c.expected, fixture, c.sequence);
    EXPECT_EQ(result, c.result);
}

// Test names come from caseName applied to each case's name.
INSTANTIATE_TEST_SUITE_P(Validation, EngineCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

// At TRACE each line inside an ENTRY/EXIT pair gains one tab per open level, which is why these
// lines carry a tab the other tests' findings lack.
TEST(SequenceValidator, MissingBackboneGivesExactlyFourLines)
{
    SubmissionFixture fixture;
    EngineHarness harness(MessageHandler::SCORE_TRACE);
    EXPECT_FALSE(harness.engine.ValidateSubmission(fixture.backbone()));
    const QString path = fixture.backbone();
    // Exactly four lines: the check stops right after the missing backbone and nothing else is
    // logged.
    EXPECT_EQ(logLines(harness.logFile()),
              QStringList({"TRACE:   ENTRY: Validator.ValidateSubmission(\"" + path + "\")",
                           "INFO:    \tVerifying \"app/0000/index.xml\".",
                           "ERROR:   \t    \"app/0000/index.xml\" does not exist.",
                           "TRACE:   EXIT: Validator.ValidateSubmission = False"}));
}

// Checks the first lines in exact order, then only that some lines appear and no finding is
// logged.
TEST(SequenceValidator, ValidSequenceLogsEachStepAndListsItsFiles)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    EngineHarness harness(MessageHandler::SCORE_INFORMATION);
    EXPECT_TRUE(harness.engine.ValidateSubmission(fixture.backbone()));
    const QStringList expected = {
        "INFO:    Verifying \"app/0000/index.xml\".",
        "INFO:        MD5 checksum is correct.",
        "INFO:        Backbone is well-formed.",
        "INFO:    Verifying \"app/0000/m1/eu/10-cover/fr/cover.pdf\" (Leaf ID = \"c0000\").",
        "INFO:        MD5 checksum is correct.",
        "INFO:        Directory is correct.",
        "INFO:        The filename does not contain illegal characters.",
        "INFO:        The filename is less than or equal to than 64 characters.",
        "INFO:        The full submission path is less than or equal to 230 characters.",
        "INFO:        The directories for this file do not contain illegal characters and are "
        "less than or equal to 64 characters.",
        "INFO:        Directory is correct.",
        "INFO:    Verifying \"app/0000/m1/eu/eu-regional.xml\" (Leaf ID = \"m1\").",
    };
    const QStringList lines = logLines(harness.logFile());
    // Asserted first so that mid below compares against a log at least as long as the expected
    // list.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // The util folder's DTDs are skipped, everything else is found in the backbone.
    EXPECT_TRUE(lines.contains("INFO:    File skipped: app/0000/util/dtd/ich-ectd-3-2.dtd"));
    EXPECT_TRUE(findings(lines).isEmpty()) << findings(lines).join(u'\n').toStdString();
}

// One folder is made unreadable; the scan must report it and still reach m4's stray file.
TEST(SequenceValidator, UnreadableFolderIsAFindingAndTheScanGoesOn)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    fixture.write(kSeq, QStringLiteral("m3/locked/a.pdf"), "x");
    fixture.write(kSeq, QStringLiteral("m4/stray.pdf"), "x");
    const QString locked = fixture.sequenceFolder(kSeq) + QStringLiteral("/m3/locked");
    ::chmod(QFile::encodeName(locked).constData(), 0);
    EngineHarness harness(MessageHandler::SCORE_TRACE);
    // Run as an ordinary user since the superuser reads folders regardless of their permissions;
    // the listed folders are the ones that user must be able to write.
    runAsOrdinaryUser({fixture.root(), harness.logs.path()},
                      [&] { EXPECT_FALSE(harness.engine.ValidateSubmission(fixture.backbone())); });
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    const QStringList found = findings(logLines(harness.logFile()));
    // Two findings, the locked folder first, since m3 comes before m4.
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].contains("Unable to read folder \"app/0000/m3/locked\""));
    EXPECT_TRUE(found[1].contains("not in backbone: \"app/0000/m4/stray.pdf\""));
    // The trace still closes with the top-level EXIT, so the error did not cut the run short.
    EXPECT_TRUE(logLines(harness.logFile()).last().endsWith("ValidateSubmission = False"));
}

TEST(SequenceValidator, UnreadableDocumentIsReportedNotCompared)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    const QString document =
        fixture.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/introduction.pdf");
    ::chmod(QFile::encodeName(document).constData(), 0);
    EngineHarness harness(MessageHandler::SCORE_INFORMATION);
    runAsOrdinaryUser({fixture.root(), harness.logs.path()},
                      [&] { EXPECT_FALSE(harness.engine.ValidateSubmission(fixture.backbone())); });
    ::chmod(QFile::encodeName(document).constData(), 0644);
    // The only finding is the open failure, with the full path, and no checksum mismatch follows
    // it.
    EXPECT_EQ(findings(logLines(harness.logFile())),
              QStringList({"ERROR:       Unable to open " + document + "."}));
}

// Each sequence's outcome comes from its own check, in the order the sequences ran.
TEST(SequenceValidator, ARunGivesEachSequenceItsOwnOutcome)
{
    SubmissionFixture fixture;
    // Sequence 0001 is never written, leaving a gap between the two.
    fixture.writeValidSequence(QStringLiteral("0000"));
    fixture.writeValidSequence(QStringLiteral("0002"));
    EngineHarness harness(MessageHandler::SCORE_WARNING);

    // With 2 and true the outcomes come for 0002, 0001 and 0000 in that order; 0001 fails since
    // nothing exists for it.
    const ValidationOutcome all = harness.engine.validateSequences(fixture.application(), 2, true);
    EXPECT_EQ(all.sequences,
              (std::vector<SequenceOutcome>{{"0002", true}, {"0001", false}, {"0000", true}}));
    // One failed sequence makes the whole outcome invalid.
    EXPECT_FALSE(all.valid());
    EXPECT_TRUE(all.logWritten);

    // With false only 0002 is checked, and its single passing outcome makes the whole outcome
    // valid.
    const ValidationOutcome latest =
        harness.engine.validateSequences(fixture.application(), 2, false);
    EXPECT_EQ(latest.sequences, (std::vector<SequenceOutcome>{{"0002", true}}));
    EXPECT_TRUE(latest.valid());
}

// A name is only ever written quoted: named like a trace line, a stray file reads as no
// other line and leaves every ENTRY to meet its EXIT at the same depth.
TEST(SequenceValidator, FileNamedLikeATraceLineIsWrittenQuoted)
{
    // Each name copies a trace line the engine writes, so an unquoted name would look like a real
    // ENTRY or EXIT.
    for (const QString& name : {QStringLiteral("EXIT: Validator.ValidateSubmission = True"),
                                QStringLiteral("ENTRY: Validator.ValidateSubmission(\"x\")")}) {
        SCOPED_TRACE(name.toStdString());
        SubmissionFixture fixture;
        fixture.writeValidSequence();
        // The file goes at the top of the sequence folder and is not in the backbone.
        fixture.write(kSeq, name, "x");
        EngineHarness harness(MessageHandler::SCORE_TRACE);

        const ValidationOutcome outcome =
            harness.engine.validateSequences(fixture.application(), 0, false);
        EXPECT_EQ(outcome.sequences, (std::vector<SequenceOutcome>{{kSeq, false}}));
        const QStringList lines = logLines(harness.logFile());
        // Exactly two lines contain the name: the trace of the file and its finding, both with the
        // name quoted.
        EXPECT_EQ(lines.filter(name),
                  QStringList({"TRACE:   \t\t\"" + name + '"',
                               "ERROR:   \t\tFile in submission folder is not in backbone: "
                               "\"app/0000/" +
                                   name + '"'}));
        // The backbone list names files too.
        EXPECT_TRUE(lines.contains("TRACE:   \t    \"" + fixture.backbone() + '"'));
        ASSERT_GE(lines.size(), 2);
        // The last two lines close the scan and the validation at their own depths, so no line
        // written for the name was taken as an EXIT.
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  QStringList({"TRACE:   \tEXIT: Validator.FilesInSubmission = False",
                               "TRACE:   EXIT: Validator.ValidateSubmission = False"}));
    }
}

// Removes a folder when a given line is about to be written, so a folder can vanish
// between being listed and being read.
struct VanishingLog : ValidationLog {
    using ValidationLog::ValidationLog;
    // Matches the whole message exactly; clearing the folder afterwards means the removal happens
    // once.
    void write(const QString& message, short level) override
    {
        if (!folder.isEmpty() && message == trigger) {
            // Removed just before the line is written, so the folder was already listed and is
            // then read after it is gone.
            QDir(folder).removeRecursively();
            folder.clear();
        }
        // The triggering line is still written, so the log reads the same as without the removal.
        ValidationLog::write(message, level);
    }
    QString trigger;
    QString folder;
};

// Runs as the superuser too, where folder permissions cannot make a folder unreadable.
TEST(SequenceValidator, FolderThatVanishesDuringTheScanIsAFindingAndTheScanGoesOn)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    fixture.write(kSeq, QStringLiteral("m3/marker.pdf"), "x");
    fixture.write(kSeq, QStringLiteral("m3/gone/a.pdf"), "x");
    fixture.write(kSeq, QStringLiteral("m3/kept/stray.pdf"), "x");
    PrivateLogger logs(MessageHandler::SCORE_TRACE);
    VanishingLog log([&] { return &logs.logger; });
    // m3's files are traced after its subfolders were listed.
    log.trigger = QStringLiteral("\"marker.pdf\"");
    log.folder = fixture.sequenceFolder(kSeq) + QStringLiteral("/m3/gone");
    PlacementRules rules(log, shippedOrganizationFile());
    SequenceValidator engine(log, rules);

    EXPECT_FALSE(engine.ValidateSubmission(fixture.backbone()));
    const QStringList lines = logLines(logs.logFile());
    QStringList found = findings(lines);
    // Tabs are stripped so the comparison does not depend on trace depth.
    found.replaceInStrings(QStringLiteral("\t"), QString()); // the depth of the trace
    // The vanished folder is reported once and the scan goes on to kept's stray file.
    EXPECT_EQ(found,
              QStringList({"ERROR:   File in submission folder is not in backbone: "
                           "\"app/0000/m3/marker.pdf\"",
                           "ERROR:   Unable to read folder \"app/0000/m3/gone\": Path not found.",
                           "ERROR:   File in submission folder is not in backbone: "
                           "\"app/0000/m3/kept/stray.pdf\""}));
    EXPECT_EQ(lines.last(), QStringLiteral("TRACE:   EXIT: Validator.ValidateSubmission = False"));
}

// Throws as if memory ran out when a given line is about to be written.
struct ExhaustedLog : ValidationLog {
    using ValidationLog::ValidationLog;
    void write(const QString& message, short level) override
    {
        // Matches any message containing the trigger; the trigger is cleared before throwing so
        // the engine's later writes, its finding included, go through.
        if (!trigger.isEmpty() && message.contains(trigger)) {
            trigger.clear();
            throw std::bad_alloc();
        }
        ValidationLog::write(message, level);
    }
    QString trigger;
};

// The trigger is an INFO line while the threshold is WARNING, so the throw shows write is called
// before the threshold filters the line.
TEST(SequenceValidator, RunningOutOfMemoryIsAFindingNotAnException)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    PrivateLogger logs(MessageHandler::SCORE_WARNING);
    ExhaustedLog log([&] { return &logs.logger; });
    log.trigger = QStringLiteral("Backbone is well-formed.");
    PlacementRules rules(log, shippedOrganizationFile());
    SequenceValidator engine(log, rules);
    bool result = true;
    // The engine must catch the bad_alloc thrown from its own log call and turn it into a finding.
    EXPECT_NO_THROW(result = engine.ValidateSubmission(fixture.backbone()));
    EXPECT_FALSE(result);
    EXPECT_EQ(findings(logLines(logs.logFile())),
              QStringList{"ERROR:       Validation stopped: not enough memory."});
}

// Opening a pipe for reading waits for a writer, and reading it waits for the writer to end;
// a pipe is refused before either. Should the refusal be missing, the pipe gets a writer
// that closes at once after a while, so the test ends and fails instead of hanging.
TEST(SequenceValidator, GetFileContentRefusesAPipeWithoutWaiting)
{
    SubmissionFixture fixture;
    // A pipe named like a file, in a sequence folder with no backbone.
    const QString pipe = fixture.sequenceFolder(kSeq) + QStringLiteral("/pipe");
    QDir().mkpath(fixture.sequenceFolder(kSeq));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    std::atomic<bool> done = false;
    std::thread rescue([&] {
        // Gives the engine up to 300 × 10 ms = 3 s to refuse the pipe before stepping in.
        for (int waited = 0; waited < 300 && !done; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            // Opening a pipe for writing without blocking succeeds only while a reader has it
            // open; closing at once then ends that reader's read.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EngineHarness harness(MessageHandler::SCORE_INFORMATION);
    const QString content = harness.engine.GetFileContent(pipe);
    // Set only after the call returns, so the rescue thread stops and can be joined before the
    // checks.
    done = true;
    rescue.join();
    // Refused content comes back empty and the finding names the pipe by its full path.
    EXPECT_EQ(content, QString());
    EXPECT_EQ(findings(logLines(harness.logFile())),
              QStringList{"ERROR:       Unable to open " + pipe + "."});
}

// A sequence folder directly below the root has no application folder: what it may read is
// then the sequence folder itself, never everything. Needs a writable root, as CI has.
TEST(SequenceValidator, SequenceFolderBelowTheRootConfinesToItself)
{
    // mkdtemp replaces the X's with a unique suffix and creates the folder directly under the
    // root.
    QByteArray name = "/rv-sequence-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        GTEST_SKIP() << "the root folder is not writable here: " << std::strerror(errno);
    // The sequence folder has no parent but the root, so there is no application folder above it.
    const QString sequence = QString::fromLatin1(name);
    QTemporaryDir elsewhere;
    QFile::copy(QStringLiteral(RV_ECTD_DIR "/ich-ectd-3-2.dtd"),
                elsewhere.filePath(QStringLiteral("ich-ectd-3-2.dtd")));
    QFile backbone(sequence + QStringLiteral("/index.xml"));
    ASSERT_TRUE(backbone.open(QIODevice::WriteOnly));
    // The DOCTYPE climbs one level from the sequence folder, to the root, then down into the
    // temporary folder, reaching a DTD that lies outside the sequence folder.
    backbone.write("<?xml version=\"1.0\"?>\n<!DOCTYPE ectd:ectd SYSTEM \".." +
                   QFile::encodeName(elsewhere.path()) +
                   "/ich-ectd-3-2.dtd\">\n<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\" "
                   "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.2\"/>\n");
    // Only the backbone exists; no checksum file is written.
    backbone.close();

    EngineHarness harness(MessageHandler::SCORE_INFORMATION);
    EXPECT_FALSE(harness.engine.ValidateSubmission(backbone.fileName()));
    const QStringList lines = logLines(harness.logFile());
    // The folder at the root is removed before the checks, so a failing EXPECT still leaves
    // nothing behind.
    QDir(sequence).removeRecursively();
    EXPECT_FALSE(lines.contains(QStringLiteral("INFO:        Backbone is well-formed.")))
        << lines.join(u'\n').toStdString();
    // A single parse error shows the DTD outside was refused rather than read.
    EXPECT_TRUE(lines.filter(QStringLiteral("XML parsing stopped at ")).size() == 1)
        << lines.join(u'\n').toStdString();
}

TEST(SequenceValidator, TrimWhitespaceDropsBlanksTabsAndLineBreaksAtBothEnds)
{
    // Covers blanks, tabs, CR and LF at both ends, inner spaces kept, an all-whitespace string
    // becoming empty, empty input and a string with nothing to trim.
    const std::pair<QString, QString> cases[] = {
        {" \t\r\nabc d\n\r\t ", "abc d"}, {"\r\n\t ", ""}, {"", ""}, {"x", "x"}};
    for (const auto& [in, out] : cases) {
        QString text = in;
        // Checks both the returned text and the argument, which is trimmed in place.
        EXPECT_EQ(SequenceValidator::trimWhitespace(text), out);
        EXPECT_EQ(text, out);
    }
}

} // namespace
} // namespace rv
