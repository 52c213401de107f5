// Building the submission model from small backbones: lifecycle operations, placement of
// documents in the three trees, and what happens to documents that cannot be used as given.
#include "ApplicationFixture.h"
#include "shared/MessageHandler.h"
#include "support/CaseName.h"

#include <QSet>

#include <functional>
#include <gtest/gtest.h>

namespace rv {
namespace {

using testing::ApplicationFixture;
using testing::attributesOf;
using testing::leaf;
using testing::module2;

// One check: an XPath expression, the attribute read from each match, and the values attributesOf
// must return joined by "|". The order of those values is the document order of the matches.
struct Expect {
    QString xpath;
    QString attribute;
    QString values;
};

// One parameterised case. problem is searched for as a substring of all problems joined by
// newlines. An empty problem instead requires that there are no problems at all.
struct ModelCase {
    const char* description;
    std::function<void(ApplicationFixture&)> write;
    std::vector<Expect> expects;
    QString problem; // a text one of the problems holds; none when empty
};

// "//" reaches leaves at any depth below the lifecycle tree.
const QString kLifecycle = QStringLiteral("/mirv/lifecycle//leaf");
const QString kSnapshot = QStringLiteral("/mirv/snapshot//leaf");

// Sequence 0000 always holds the new document a. second and third are the leaf markup for 0001 and
// 0002; an empty third writes only two sequences. The b.pdf and c.pdf files exist even when the
// leaves do not refer to them.
void writeThree(ApplicationFixture& app, const QString& second, const QString& third)
{
    app.file("0000", "m2/22-intro/a.pdf");
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    app.file("0001", "m2/22-intro/b.pdf");
    app.backbone("0001", module2(second));
    if (third.isEmpty())
        return;
    app.file("0002", "m2/22-intro/c.pdf");
    app.backbone("0002", module2(third));
}

// Each case writes its folder, then checks attributes and problems.
const ModelCase kCases[] = {
    {"new document",
     [](ApplicationFixture& app) {
         // filesize "17" is the fixture's default content. submission-date is empty because no
         // regional envelope gives one.
         app.file("0000", "m2/22-intro/a.pdf");
         app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
     },
     {{kLifecycle, "variation", "current"},
      {kLifecycle, "operation", "new"},
      {kLifecycle, "href", "0000/m2/22-intro/a.pdf"},
      {kLifecycle, "filesize", "17"},
      {kLifecycle, "serial-number", "0000"},
      {kLifecycle, "submission-date", ""},
      {kLifecycle, "subType", "1"},
      {kLifecycle, "ID", "a"},
      {kLifecycle, "title", "Doc a"},
      {kLifecycle, "top", "m2"},
      {"/mirv/lifecycle/node", "token", "m2-common-technical-document-summaries"},
      {"/mirv/snapshot/node", "id", "m2"},
      {"/mirv/snapshot/node[@id='m2']/node", "title", "Introduction"},
      {"/mirv/snapshot/node[@id='m2']/node/leaf", "top", "m2"},
      {"/mirv/revisions/node", "id", "R0000"},
      {"/mirv/revisions/node", "token", "0000"},
      {"/mirv/revisions/node/node/node/leaf", "top", "R0000"},
      // Heading ids, snapshot then revisions: the same backbones give the same ids, whatever
      // compiler built the program.
      {"//node[starts-with(@id, 'h')]", "id", "h5|h3|h4"}},
     {}},
    {"replace",
     [](ApplicationFixture& app) {
         // The modified-file is resolved from 0001's folder: "../0000/index.xml" plus the leaf ID
         // a. The replaced and the replacing version share thread t1.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "replace", "../0000/index.xml#a"), {});
     },
     {{kLifecycle, "variation", "replaced|current"},
      {kLifecycle, "thread", "t1|t1"},
      {kLifecycle, "subType", "1|2"},
      {kSnapshot, "ID", "b"},
      {"/mirv/revisions/node[@token='0001']//leaf", "variation", "current"}},
     {}},
    {"append",
     [](ApplicationFixture& app) {
         // An append keeps the earlier version current, so the Snap Shot shows both a and b.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"), {});
     },
     {{kLifecycle, "variation", "current|current - appended"},
      {kLifecycle, "thread", "t1|t1"},
      {kSnapshot, "ID", "a|b"}},
     {}},
    {"delete",
     [](ApplicationFixture& app) {
         writeThree(app, leaf("b", {}, "delete", "../0000/index.xml#a"), {});
     },
     {{kLifecycle, "variation", "deleted|deleted"},
      {kLifecycle, "href", "0000/m2/22-intro/a.pdf|<none>"},
      {kSnapshot, "ID", ""},
      {"/mirv/snapshot/node", "id", "m2"},
      {"/mirv/snapshot/node/node", "id", ""}},
     {}},
    {"replace of a replaced version",
     [](ApplicationFixture& app) {
         // c names a, which b has already replaced. b is still replaced in turn, and only c stays
         // current.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "replace", "../0000/index.xml#a"),
                    leaf("c", "m2/22-intro/c.pdf", "replace", "../0000/index.xml#a"));
     },
     {{kLifecycle, "variation", "replaced|replaced|current"},
      {kLifecycle, "thread", "t1|t1|t1"},
      {kSnapshot, "ID", "c"}},
     {}},
    {"append to an append",
     [](ApplicationFixture& app) {
         // c appends to b rather than to a, and all three versions stay in one thread.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"),
                    leaf("c", "m2/22-intro/c.pdf", "append", "../0001/index.xml#b"));
     },
     {{kLifecycle, "variation", "current|current - appended|current - appended"},
      {kLifecycle, "thread", "t1|t1|t1"},
      {kSnapshot, "ID", "a|b|c"}},
     {}},
    // An operation affects the version it names: an append alone, or a document with its
    // appends.
    {"delete of an append",
     [](ApplicationFixture& app) {
         // Deleting the append b takes c with it, because c appended to b, while a stays current.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"),
                    leaf("c", {}, "delete", "../0001/index.xml#b"));
     },
     {{kLifecycle, "variation", "current|deleted|deleted"},
      {kLifecycle, "thread", "t1|t1|t1"},
      {kSnapshot, "ID", "a"}},
     {}},
    {"replace of an append",
     [](ApplicationFixture& app) {
         // Replacing the append b gives c the appended status, "current - appended", and leaves a
         // as it was.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"),
                    leaf("c", "m2/22-intro/c.pdf", "replace", "../0001/index.xml#b"));
     },
     {{kLifecycle, "variation", "current|replaced|current - appended"},
      {kLifecycle, "thread", "t1|t1|t1"},
      {kSnapshot, "ID", "a|c"}},
     {}},
    {"replace of a document with an append",
     [](ApplicationFixture& app) {
         // Replacing a takes its append b down with it.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"),
                    leaf("c", "m2/22-intro/c.pdf", "replace", "../0000/index.xml#a"));
     },
     {{kLifecycle, "variation", "replaced|replaced|current"}, {kSnapshot, "ID", "c"}},
     {}},
    {"delete of a document with an append",
     [](ApplicationFixture& app) {
         // Deleting a removes its append b as well, so the Snap Shot is empty.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "append", "../0000/index.xml#a"),
                    leaf("c", {}, "delete", "../0000/index.xml#a"));
     },
     {{kLifecycle, "variation", "deleted|deleted|deleted"}, {kSnapshot, "ID", ""}},
     {}},
    {"delete of a replaced document",
     [](ApplicationFixture& app) {
         // The delete names b, the replacement of a. a was already replaced, and b and c end up
         // deleted.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "replace", "../0000/index.xml#a"),
                    leaf("c", {}, "delete", "../0001/index.xml#b"));
     },
     {{kLifecycle, "variation", "replaced|deleted|deleted"}, {kSnapshot, "ID", ""}},
     {}},
    {"delete pointing nowhere",
     [](ApplicationFixture& app) {
         // ID zz does not exist in 0000. The delete starts thread t2 of its own and removes
         // nothing.
         writeThree(app, leaf("b", {}, "delete", "../0000/index.xml#zz"), {});
     },
     {{kLifecycle, "variation", "current|deleted"},
      {kLifecycle, "thread", "t1|t2"},
      {kSnapshot, "ID", "a"}},
     "The modified-file \"../0000/index.xml#zz\" of \"0001/index.xml#b\" points at no earlier "
     "document; nothing is deleted."},
    {"modified-file pointing nowhere",
     [](ApplicationFixture& app) {
         // The replacement finds nothing to replace, so it becomes a current document in a new
         // thread t2 beside a.
         writeThree(app, leaf("b", "m2/22-intro/b.pdf", "replace", "../0000/index.xml#zz"), {});
     },
     {{kLifecycle, "variation", "current|current"},
      {kLifecycle, "thread", "t1|t2"},
      {kSnapshot, "ID", "a|b"}},
     "points at no earlier document"},
    {"unknown operation",
     [](ApplicationFixture& app) {
         // The unknown operation is kept as written on the leaf, while the document is treated as
         // new.
         app.file("0000", "m2/22-intro/a.pdf");
         app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf", "renew")));
     },
     {{kLifecycle, "variation", "current"}, {kLifecycle, "operation", "renew"}},
     "The operation \"renew\" of \"0000/index.xml#a\" is unknown; the document is shown as a "
     "new one."},
    {"leaf within a leaf",
     [](ApplicationFixture& app) {
         // At the top of the regional backbone, where the outer leaf is read as a heading.
         app.file("0000", "m1/eu/10-cover/fr/cover.pdf");
         // The regional backbone is written raw, with a leaf nested inside a leaf. The outer one
         // acts as a heading.
         app.file("0000", "m1/eu/eu-regional.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eu:eu-backbone "
                  "xmlns:eu=\"http://europa.eu.int\" xmlns:xlink=\"http://www.w3c.org/1999/xlink\">"
                  "<leaf ID=\"outer\" operation=\"new\"><title>Outer</title>" +
                      leaf("inner", "10-cover/fr/cover.pdf").toUtf8() + "</leaf></eu:eu-backbone>");
         // The index leaf r points at the regional backbone, which brings the inner leaf into the
         // model.
         app.backbone("0000", "<m1-administrative-information-and-prescribing-information>" +
                                  leaf("r", "m1/eu/eu-regional.xml") +
                                  "</m1-administrative-information-and-prescribing-information>");
     },
     // The inner leaf is read without facts of its own.
     {{kLifecycle, "title", "Doc r|"}, {kLifecycle, "variation", "current|current"}},
     "The operation \"\" of \"0000/m1/eu/eu-regional.xml#\" is unknown; the document is shown "
     "as a new one."},
    {"same ID in two sequences",
     [](ApplicationFixture& app) {
         // 0001 reuses ID a, and 0002 replaces 0001#a. The model gives three distinct version ids
         // and replaces only 0001's a, so a modified-file is matched by backbone and ID together,
         // not by ID alone.
         writeThree(app, leaf("a", "m2/22-intro/b.pdf"),
                    leaf("c", "m2/22-intro/c.pdf", "replace", "../0001/index.xml#a"));
     },
     {{kLifecycle, "id", "v1|v2|v3"},
      {kLifecycle, "ID", "a|a|c"},
      {kLifecycle, "variation", "current|replaced|current"},
      {kLifecycle, "thread", "t1|t2|t2"}},
     {}},
    {"same ID twice in one backbone",
     [](ApplicationFixture& app) {
         // Of the two leaves with ID a in 0001, the first is replaced and joins c in thread t2.
         // The second keeps thread t3 and stays current.
         writeThree(app, leaf("a", "m2/22-intro/b.pdf") + leaf("a", "m2/22-intro/b.pdf"),
                    leaf("c", "m2/22-intro/c.pdf", "replace", "../0001/index.xml#a"));
     },
     {{kLifecycle, "variation", "current|replaced|current|current"},
      {kLifecycle, "thread", "t1|t2|t3|t2"}},
     "The ID of \"0001/index.xml#a\" is used twice in its backbone"},
    // Reviewers find headings by their number, whichever sequence brought them.
    {"later headings before earlier ones",
     [](ApplicationFixture& app) {
         // 0000 brings section 2.5 and 0001 brings 2.2, 2.4 and 2.6. The snapshot orders headings
         // by number (b, c, a, d). The revisions keep each sequence's own order, with 0000's
         // Clinical Overview first.
         app.file("0000", "m2/25-clin-over/a.pdf");
         app.backbone("0000", "<m2-common-technical-document-summaries><m2-5-clinical-overview>" +
                                  leaf("a", "m2/25-clin-over/a.pdf") +
                                  "</m2-5-clinical-overview></m2-common-technical-document-"
                                  "summaries>");
         app.file("0001", "m2/22-intro/b.pdf");
         app.file("0001", "m2/24-nonclin-over/c.pdf");
         app.file("0001", "m2/26-nonclin-sum/d.pdf");
         app.backbone("0001", "<m2-common-technical-document-summaries><m2-2-introduction>" +
                                  leaf("b", "m2/22-intro/b.pdf") +
                                  "</m2-2-introduction><m2-4-nonclinical-overview>" +
                                  leaf("c", "m2/24-nonclin-over/c.pdf") +
                                  "</m2-4-nonclinical-overview>"
                                  "<m2-6-nonclinical-written-and-tabulated-summaries>" +
                                  leaf("d", "m2/26-nonclin-sum/d.pdf") +
                                  "</m2-6-nonclinical-written-and-tabulated-summaries>"
                                  "</m2-common-technical-document-summaries>");
     },
     {{"/mirv/snapshot/node/node", "title",
       "Introduction|Nonclinical Overview|Clinical Overview|Nonclinical Written and Tabulated "
       "Summaries"},
      {kSnapshot, "ID", "b|c|a|d"},
      {"/mirv/revisions/node/node/node", "title",
       "Clinical Overview|Introduction|Nonclinical Overview|Nonclinical Written and Tabulated "
       "Summaries"}},
     {}},
    {"leaves without a title",
     [](ApplicationFixture& app) {
         // A leaf with no title element is titled by the file name of its href, without the
         // folder, or by its ID when it has no href.
         app.file("0000", "m2/22-intro/Übersicht.pdf");
         app.backbone("0000", module2("<leaf ID=\"named\" operation=\"new\" "
                                      "xlink:href=\"m2/22-intro/Übersicht.pdf\"/>"
                                      "<leaf ID=\"bare\" operation=\"new\"/>"));
     },
     {{kLifecycle, "title", "Übersicht.pdf|bare"}, {kSnapshot, "title", "Übersicht.pdf|bare"}},
     {}},
    // Backbones the fast reading leaves to a document tree show the same as any other.
    {"title href and heading attribute through internal entities",
     [](ApplicationFixture& app) {
         // Entities fill a title, an href and a heading attribute. The heading title is built from
         // the substance and manufacturer as "(aspirin base, acme)". kSnapshot + "/.." selects the
         // leaf's parent heading.
         app.file("0000", "m3/32-body-data/32s-drug-sub/a.pdf");
         app.backbone("0000",
                      "<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance "
                      "substance=\"&product; base\" manufacturer=\"ACME\"><leaf ID=\"a\" "
                      "operation=\"new\" xlink:href=\"&folder;/a.pdf\"><title>Doc &product; "
                      "&amp; more</title></leaf></m3-2-s-drug-substance></m3-2-body-of-data>"
                      "</m3-quality>",
                      "<!ENTITY product \"Aspirin\">\n"
                      "<!ENTITY folder \"m3/32-body-data/32s-drug-sub\">");
     },
     {{kLifecycle, "title", "Doc Aspirin & more"},
      {kLifecycle, "href", "0000/m3/32-body-data/32s-drug-sub/a.pdf"},
      {kLifecycle, "filesize", "17"},
      {kSnapshot + "/..", "title", "Drug Substance (aspirin base, acme)"}},
     {}},
    // Leaves an entity declares are documents like any other, with their prefixed hrefs.
    {"leaves declared through an entity",
     [](ApplicationFixture& app) {
         // The leaf inside the entity takes its place at the reference, so a comes before b.
         app.file("0000", "m2/22-intro/a.pdf");
         app.file("0000", "m2/22-intro/b.pdf");
         app.backbone("0000", module2("&intro;" + leaf("b", "m2/22-intro/b.pdf")),
                      "<!ENTITY intro '" + leaf("a", "m2/22-intro/a.pdf") + "'>");
     },
     {{kSnapshot, "ID", "a|b"},
      {kLifecycle, "title", "Doc a|Doc b"},
      {kLifecycle, "href", "0000/m2/22-intro/a.pdf|0000/m2/22-intro/b.pdf"},
      {kLifecycle, "filesize", "17|17"}},
     {}},
    {"blank text between references and comments",
     [](ApplicationFixture& app) {
         // The space between two references survives ("Aspirin 1.0"). The comments drop out while
         // the space between them stays ("x y"). 0001 repeats the comment title without a DTD
         // subset, and both must read the same.
         app.backbone("0000",
                      module2("<leaf ID=\"a\" operation=\"new\"><title>&product; &version;"
                              "</title></leaf><leaf ID=\"b\" operation=\"new\"><title>x<!--1--> "
                              "<!--2-->y</title></leaf>"),
                      "<!ENTITY product \"Aspirin\">\n<!ENTITY version \"1.0\">");
         app.backbone("0001", module2("<leaf ID=\"c\" operation=\"new\"><title>x<!--1--> <!--2-->y"
                                      "</title></leaf>"));
     },
     {{kLifecycle, "title", "Aspirin 1.0|x y|x y"}},
     {}},
    {"xlink declared by the DTD only",
     [](ApplicationFixture& app) {
         // RV_ECTD_DIR is supplied by the build. The real DTD is copied in because the root
         // element below declares no xlink namespace; only the DTD declares it.
         QFile dtd(QStringLiteral(RV_ECTD_DIR "/ich-ectd-3-2.dtd"));
         ASSERT_TRUE(dtd.open(QIODevice::ReadOnly));
         app.file("0000", "util/dtd/ich-ectd-3-2.dtd", dtd.readAll());
         app.file("0000", "m2/22-intro/a.pdf");
         app.file("0000", "index.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE ectd:ectd SYSTEM \"util/dtd/ich-ectd-3-2.dtd\">\n<ectd:ectd>" +
                      module2("<leaf ID=\"a\" operation=\"new\" xlink:href=\"m2/22-intro/a.pdf\">"
                              "<title>x<!--1--> <!--2-->y</title></leaf>")
                          .toUtf8() +
                      "</ectd:ectd>\n");
     },
     {{kLifecycle, "title", "x y"},
      {kLifecycle, "href", "0000/m2/22-intro/a.pdf"},
      {kLifecycle, "filesize", "17"}},
     {}},
    {"ampersands in a title and an href",
     [](ApplicationFixture& app) {
         // &amp; in the href decodes to "r&d.pdf", which is found on disk (filesize 17). &#38; is
         // decoded as a character reference in the title.
         app.file("0000", "m2/22-intro/r&d.pdf");
         app.backbone("0000", module2("<leaf ID=\"a\" operation=\"new\" "
                                      "xlink:href=\"m2/22-intro/r&amp;d.pdf\"><title>R&amp;D "
                                      "&#38; co</title></leaf>"));
     },
     {{kLifecycle, "title", "R&D & co"},
      {kLifecycle, "href", "0000/m2/22-intro/r&d.pdf"},
      {kLifecycle, "filesize", "17"}},
     {}},
    {"EU regional leaves into Module 1",
     [](ApplicationFixture& app) {
         // Hrefs in the regional backbone are relative to m1/eu. So "10-cover/fr/cover.pdf"
         // becomes 0000/m1/eu/10-cover/fr/cover.pdf.
         app.file("0000", "m1/eu/10-cover/fr/cover.pdf");
         app.regional("0000", "<m1-0-cover><specific country=\"fr\">" +
                                  leaf("c", "10-cover/fr/cover.pdf") + "</specific></m1-0-cover>");
         app.backbone("0000", "<m1-administrative-information-and-prescribing-information>" +
                                  leaf("r", "m1/eu/eu-regional.xml") +
                                  "</m1-administrative-information-and-prescribing-information>");
     },
     {{"/mirv/lifecycle/node", "token",
       "m1-administrative-information-and-prescribing-information"},
      {kLifecycle, "href", "0000/m1/eu/eu-regional.xml|0000/m1/eu/10-cover/fr/cover.pdf"},
      {"/mirv/snapshot/node[@id='m1']/node[@title='Module 1 EU']/node[@title='Cover Letter']/"
       "node[@title='fr']/leaf",
       "ID", "c"},
      {"/mirv/revisions/node/node/node/node/node/leaf", "top", "R0000"},
      {"//node[starts-with(@id, 'h')]", "id", "h4|h7|h9|h3|h5|h6|h8"}},
     {}},
    {"EU regional replace relative to the regional backbone",
     [](ApplicationFixture& app) {
         // Both sequences point their index at a regional backbone and hold the cover file.
         for (const char* sequence : {"0000", "0001"}) {
             app.file(sequence, "m1/eu/10-cover/fr/cover.pdf");
             app.backbone(sequence,
                          "<m1-administrative-information-and-prescribing-information>" +
                              leaf("r", "m1/eu/eu-regional.xml") +
                              "</m1-administrative-information-and-prescribing-information>");
         }
         app.regional("0000", "<m1-0-cover><specific country=\"fr\">" +
                                  leaf("c", "10-cover/fr/cover.pdf") + "</specific></m1-0-cover>");
         // The three ".." steps climb from 0001/m1/eu to the application folder. The unit
         // "response" and the date fill 0001's envelope, and c2 takes its submission date from
         // there.
         app.regional("0001",
                      "<m1-0-cover><specific country=\"fr\">" +
                          leaf("c2", "10-cover/fr/cover.pdf", "replace",
                               "../../../0000/m1/eu/eu-regional.xml#c") +
                          "</specific></m1-0-cover>",
                      "response", "maa", "2024-05-01");
     },
     {{kLifecycle + "[@title='Doc c' or @title='Doc c2']", "variation", "replaced|current"},
      {kLifecycle + "[@title='Doc c' or @title='Doc c2']", "thread", "t2|t2"},
      {kLifecycle + "[@title='Doc c2']", "href", "0001/m1/eu/10-cover/fr/cover.pdf"},
      {kLifecycle + "[@title='Doc c2']", "submission-date", "2024-05-01"},
      {kLifecycle + "[@title='Doc c2']", "subType", "4"},
      {kSnapshot, "ID", "r|c2|r"}},
     {}},
    {"hrefs leaving the folder",
     [](ApplicationFixture& app) {
         // A link inside the folder to a file outside it leaves the folder too.
         app.file("0000", "m2/22-intro/placeholder.pdf");
         // QFile::link makes link.pdf, inside the folder, point at outside.pdf, which lies beside
         // the folder.
         QFile outside(app.folder() + "/../outside.pdf");
         outside.open(QIODevice::WriteOnly);
         outside.link(app.folder() + "/0000/m2/22-intro/link.pdf");
         // So does a link to a folder beside it whose name begins with the folder's name.
         QDir().mkpath(app.folder() + "-old");
         // "<folder>-old" starts with the folder's own path, so a plain prefix comparison of paths
         // would wrongly accept it.
         QFile sibling(app.folder() + "-old/secret.pdf");
         sibling.open(QIODevice::WriteOnly);
         sibling.link(app.folder() + "/0000/m2/22-intro/old.pdf");
         // Five leaves, one for each way out. All lose their href and size but still appear in the
         // snapshot.
         app.backbone("0000", module2(leaf("up", "../../outside.pdf") + leaf("abs", "/etc/passwd") +
                                      leaf("url", "http://example.org/a.pdf") +
                                      leaf("link", "m2/22-intro/link.pdf") +
                                      leaf("old", "m2/22-intro/old.pdf")));
     },
     {{kLifecycle, "href", "<none>|<none>|<none>|<none>|<none>"},
      {kLifecycle, "filesize", "0|0|0|0|0"},
      {kSnapshot, "ID", "up|abs|url|link|old"}},
     "does not lie inside the application folder"},
    {"util files leaving the folder",
     [](ApplicationFixture& app) {
         // A util folder linked elsewhere, and a linked file and folder within one.
         const QString outside = app.folder() + "/../outside";
         // An outside folder with a file and a subfolder, which the links below point at.
         QDir().mkpath(outside + "/sub");
         QFile(outside + "/passwd").open(QIODevice::WriteOnly);
         QFile(outside + "/sub/hosts").open(QIODevice::WriteOnly);
         for (const char* sequence : {"0000", "0001"})
             app.backbone(sequence, module2({}));
         app.file("0000", "util/dtd/ich-ectd-3-2.dtd", "<!ELEMENT x ANY>");
         QFile::link(outside + "/passwd", app.folder() + "/0000/util/passwd");
         QFile::link(outside + "/sub", app.folder() + "/0000/util/sub");
         // Only the real DTD may be listed as a util file, and these links must give no problem.
         QFile::link(outside, app.folder() + "/0001/util");
     },
     {{"/mirv/revisions/node/util", "href", "0000/util/dtd/ich-ectd-3-2.dtd"}},
     {}},
    {"missing file",
     [](ApplicationFixture& app) {
         // The href is kept even though the file is missing; only the size drops to 0.
         app.backbone("0000", module2(leaf("gone", "m2/22-intro/gone.pdf")));
     },
     {{kLifecycle, "href", "0000/m2/22-intro/gone.pdf"}, {kLifecycle, "filesize", "0"}},
     "does not exist"},
    {"unknown element",
     [](ApplicationFixture& app) {
         // An unknown heading is shown by its element name, and that name appears in the problem.
         app.file("0000", "m2/x/a.pdf");
         app.backbone("0000", "<m2-common-technical-document-summaries><m2-9-invented>" +
                                  leaf("a", "m2/x/a.pdf") +
                                  "</m2-9-invented></m2-common-technical-document-summaries>");
     },
     {{"/mirv/snapshot/node/node", "title", "m2-9-invented"}, {kSnapshot, "ID", "a"}},
     "m2-9-invented"},
    {"prefixed element",
     [](ApplicationFixture& app) {
         // The prefix makes the heading unknown, so its qualified name is used as the title.
         app.file("0000", "m2/22-intro/a.pdf");
         app.backbone("0000", "<m2-common-technical-document-summaries><ectd:m2-2-introduction>" +
                                  leaf("a", "m2/22-intro/a.pdf") +
                                  "</ectd:m2-2-introduction></m2-common-technical-document-"
                                  "summaries>");
     },
     {{"/mirv/snapshot/node/node", "title", "ectd:m2-2-introduction"}, {kSnapshot, "ID", "a"}},
     "ectd:m2-2-introduction"},
};

// gtest prints a failing parameter with this instead of dumping its raw bytes.
void PrintTo(const ModelCase& row, std::ostream* out)
{
    *out << row.description;
}

class ModelBuilding : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelBuilding, BuildsTheExpectedModel)
{
    const ModelCase& row = GetParam();
    ApplicationFixture app;
    row.write(app);
    const SubmissionModel model = app.build();
    // ASSERT stops the case before running the XPath checks on an empty document.
    ASSERT_TRUE(model.ok()) << model.error.toStdString();
    for (const Expect& expect : row.expects)
        EXPECT_EQ(attributesOf(model.document, expect.xpath, expect.attribute), expect.values)
            << (expect.xpath + " @" + expect.attribute).toStdString();
    // The counts the build gives are those of the model it wrote.
    EXPECT_EQ(model.currentDocuments,
              model.document.selectNodes(QStringLiteral("/mirv/snapshot//leaf")).size());
    // Each sequence is one top node of the revisions tree.
    EXPECT_EQ(model.sequences,
              model.document.selectNodes(QStringLiteral("/mirv/revisions/node")).size());
    if (row.problem.isEmpty())
        EXPECT_TRUE(model.problems.isEmpty()) << model.problems.join(u'\n').toStdString();
    else
        EXPECT_TRUE(model.problems.join(u'\n').contains(row.problem))
            << model.problems.join(u'\n').toStdString();
}

// Each instance is named after its case's description through caseName.
INSTANTIATE_TEST_SUITE_P(Backbones, ModelBuilding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.description); });

} // namespace
} // namespace rv

namespace rv {
namespace {

// Reads the lowercase "id" the model assigns, not the backbone's "ID".
QStringList idsOf(const XmlDocument& doc, const QString& xpath)
{
    QStringList ids;
    for (const XmlNode& node : doc.selectNodes(xpath))
        ids << node.attributeText(QStringLiteral("id"));
    return ids;
}

TEST(ModelIds, UniqueAcrossTheModelWhileEachBackboneKeepsItsOwn)
{
    ApplicationFixture app;
    // All three sequences use the backbone ID a, so only the model's own ids can tell the versions
    // apart.
    writeThree(app, leaf("a", "m2/22-intro/b.pdf"),
               leaf("a", "m2/22-intro/c.pdf", "replace", "../0001/index.xml#a"));
    const SubmissionModel model = app.build();
    ASSERT_TRUE(model.ok());
    const XmlDocument& doc = model.document;

    const QStringList nodes = idsOf(doc, "//node");
    // Every node id is distinct: the set is as large as the list.
    EXPECT_EQ(QSet<QString>(nodes.begin(), nodes.end()).size(), nodes.size())
        << nodes.join(u' ').toStdString();
    const QStringList versions = idsOf(doc, "/mirv/lifecycle//leaf");
    // Three versions with three distinct ids, although the backbone ID is a for each.
    EXPECT_EQ(QSet<QString>(versions.begin(), versions.end()).size(), 3);
    for (const QString subtree : {"snapshot", "revisions"}) {
        // A version keeps its id wherever it is shown, so the bands find it in the lifecycle.
        for (const QString& id : idsOf(doc, "/mirv/" + subtree + "//leaf")) {
            EXPECT_TRUE(versions.contains(id)) << id.toStdString();
            // A leaf id never collides with a heading id.
            EXPECT_FALSE(nodes.contains(id)) << id.toStdString();
        }
    }
    EXPECT_EQ(attributesOf(doc, kLifecycle, "ID"), "a|a|a");
    // Top headings are the sequences, and everything below one names it as its top.
    EXPECT_EQ(idsOf(doc, "//node[starts-with(@id, 'R') or starts-with(@id, 'r')]"),
              QStringList({"R0000", "R0001", "R0002"}));
    // Selects anything below a sequence whose top names another sequence; util elements are
    // exempt. There must be nothing.
    for (const QString sequence : {"R0000", "R0001", "R0002"})
        EXPECT_TRUE(doc.selectNodes("//node[@id='" + sequence + "']//*[@top != '" + sequence +
                                    "' and not(self::util)]")
                        .empty());
}

TEST(ModelSize, HundredThousandLeavesUnderDeepHeadings)
{
    ApplicationFixture app;
    app.file("0000", "m5/52-tab-list/doc.pdf");
    // 200 nested node-extension headings, with all 100,000 leaves under the innermost one and
    // every leaf sharing one file.
    constexpr int kDepth = 200;
    constexpr int kLeaves = 100000;
    QString xml = "<m5-clinical-study-reports><m5-2-tabular-listing-of-all-clinical-studies>";
    for (int level = 0; level < kDepth; ++level)
        xml += QStringLiteral("<node-extension ID=\"n%1\"><title>Level %1</title>").arg(level);
    // Each leaf adds about 100 characters, so 120 per leaf reserves the space up front instead of
    // regrowing a string of several megabytes.
    xml.reserve(xml.size() + kLeaves * 120);
    for (int i = 0; i < kLeaves; ++i)
        xml += QStringLiteral("<leaf ID=\"d%1\" operation=\"new\" xlink:href=\"m5/52-tab-list/"
                              "doc.pdf\"><title>D%1</title></leaf>")
                   .arg(i);
    for (int level = 0; level < kDepth; ++level)
        xml += "</node-extension>";
    xml += "</m5-2-tabular-listing-of-all-clinical-studies></m5-clinical-study-reports>";
    app.backbone("0000", xml);
    const SubmissionModel model = app.build();
    ASSERT_TRUE(model.ok()) << model.error.toStdString();
    EXPECT_TRUE(model.problems.isEmpty());
    EXPECT_EQ(model.document.selectNodes("/mirv/lifecycle//leaf").size(), size_t(kLeaves));
    EXPECT_EQ(model.document.selectNodes("/mirv/snapshot//leaf").size(), size_t(kLeaves));
    // Exactly one "Level 199" heading, holding every leaf as a direct child.
    const XmlNodeList deepest = model.document.selectNodes("/mirv/snapshot//node[@title='Level " +
                                                           QString::number(kDepth - 1) + "']");
    ASSERT_EQ(deepest.size(), 1u);
    EXPECT_EQ(deepest[0].selectNodes("leaf").size(), size_t(kLeaves));
}

TEST(ModelLogging, WarningsReachTheLogger)
{
    ApplicationFixture app;
    // The modified-file names ID zz, which 0000 does not have. That causes one warning.
    writeThree(app, leaf("b", "m2/22-intro/b.pdf", "replace", "../0000/index.xml#zz"), {});
    // The log file goes into its own temporary folder, and GetLogFile then gives its path.
    QTemporaryDir logs;
    MessageHandler logger;
    logger.SetLogFilePath(logs.path());
    const SubmissionModel model = app.build(&logger);
    ASSERT_TRUE(model.ok());
    QFile log(logger.GetLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The log carries the full warning, ending with the fallback to a new document, behind a
    // "WARNING:" prefix.
    EXPECT_TRUE(text.contains("WARNING: The modified-file \"../0000/index.xml#zz\" of "
                              "\"0001/index.xml#b\" points at no earlier document; the document "
                              "is shown as a new one."))
        << text.toStdString();
}

// Titles are looked up to be shown, not validated: an unknown heading is one warning of the
// model's own, and no line of the validator's, whatever the log keeps.
TEST(ModelLogging, UnknownHeadingIsOneWarningWithoutValidatorLines)
{
    ApplicationFixture app;
    app.file("0000", "m2/x/a.pdf");
    app.backbone("0000", "<m2-common-technical-document-summaries><m2-9-invented>" +
                             leaf("a", "m2/x/a.pdf") +
                             "</m2-9-invented></m2-common-technical-document-summaries>");
    QTemporaryDir logs;
    MessageHandler logger;
    logger.SetLogFilePath(logs.path());
    // The most verbose level is used, so validator lines would show here if any were written.
    logger.SetLogLevel(MessageHandler::SCORE_TRACE);
    const SubmissionModel model = app.build(&logger);
    ASSERT_TRUE(model.ok());
    // The one problem names the element and the backbone file.
    EXPECT_EQ(model.problems,
              QStringList{"The element \"m2-9-invented\" of \"0000/index.xml\" is not a known "
                          "heading; it is shown by its name."});
    QFile log(logger.GetLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
    // Exactly one log line mentions the element, and no line carries the "Validator." marker.
    EXPECT_EQ(lines.filter("m2-9-invented").size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter("Validator.").isEmpty()) << lines.join(u'\n').toStdString();
}

} // namespace
} // namespace rv
