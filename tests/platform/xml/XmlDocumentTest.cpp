/*
 * Tests how XmlDocument loads, validates and reports failures, how much entity and default
 * expansion it accepts, how XPath selects, and how XmlNode handles behave through edits, copies
 * and reloads. The XmlLoadTest fixture gives each test a fresh temporary folder with dtd/note.dtd
 * already written, and validatingDocument() gives a document set to read its document type and
 * validate. Every load goes through load() for a path or file URL, or loadXML() for text. Its
 * outcome is read from the return value and from parseError(), whose errorCode, line, linepos,
 * reason and url a failed load fills and a later successful load clears. The XmlXPath and
 * XmlNodeModel tests start from model(), a parse of kModel, and compare results as ordered id
 * lists built by ids().
 */
#include "platform/xml/XmlDocument.h"
#include "platform/automation/AutomationError.h"
#include "platform/xml/XmlElementTree.h"
#include "support/DocumentOpenedHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <unistd.h>

namespace rv {
namespace {

// Writes a test file; parent folders are created first, so names such as "root/inside/note.dtd"
// can be written into a folder that does not exist yet.
void writeFile(const QString& path, const QByteArray& content)
{
    // mkpath succeeds when the folder already exists, so several files can be written into one
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate matters when a test rewrites the same name, as in the loops below: a shorter
    // content must not keep the tail of the longer one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// The content model requires "to" before "body" and a required ID "id"; "kind" defaults to "memo".
// The invalid document below swaps the order, and the valid one reads the default.
const QByteArray kNoteDtd = "<!ELEMENT note (to, body)>\n"
                            "<!ATTLIST note id ID #REQUIRED kind CDATA \"memo\">\n"
                            "<!ELEMENT to (#PCDATA)>\n"
                            "<!ELEMENT body (#PCDATA)>\n";

// Declarations of l0 ("lol") to l12, each referring ten times to the one before: l12 stands
// for three million million characters.
QString nestedEntities()
{
    // Each declaration holds only ten references, so the text stays small while each level
    // multiplies the expansion by ten: l1 is 30 characters, l2 is 300, and so on up to l12.
    QString declarations = "<!ENTITY l0 \"lol\">";
    // Runs from 1 to 12 inclusive, so together with l0 there are 13 declarations, each referring
    // only to the one declared just before it.
    for (int i = 1; i <= 12; ++i)
        declarations += QStringLiteral("<!ENTITY l%1 \"%2\">")
                            .arg(i)
                            .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    return declarations;
}

// Each test gets its own QTemporaryDir, which removes the folder and everything written into it
// when the fixture is destroyed.
class XmlLoadTest : public ::testing::Test {
protected:
    // Runs before each test body; the shared DTD sits under "dtd/" so documents can refer to it
    // relatively from the folder's top.
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test writes into
        // a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        writeFile(path("dtd/note.dtd"), kNoteDtd);
    }
    // Joins a relative name, which may contain subfolders, to the temporary folder.
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    // Externals are resolved and the document validated; tests change single switches on the
    // returned document to get the other combinations.
    XmlDocument validatingDocument() const
    {
        XmlDocument doc;
        doc.resolveExternals = true;
        doc.validateOnParse = true;
        return doc;
    }

    // Valid for the fixture's lifetime; every path() below lies inside it.
    QTemporaryDir dir;
};

// The same DTD decides both outcomes: the valid file meets it and gains its attribute default, the
// invalid one breaks the order of children.
TEST_F(XmlLoadTest, ValidatesAgainstTheDeclaredLocalDtd)
{
    writeFile(path("valid.xml"), "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE note SYSTEM \"dtd/note.dtd\">\n"
                                 "<note id=\"n1\"><to>Ann</to><body>Hi</body></note>\n");
    // Six lines: the declaration, the DOCTYPE, the opening note, body, to and the closing note.
    writeFile(path("invalid.xml"), "<?xml version=\"1.0\"?>\n"
                                   "<!DOCTYPE note SYSTEM \"dtd/note.dtd\">\n"
                                   "<note id=\"n1\">\n"
                                   "  <body>Hi</body>\n"
                                   "  <to>Ann</to>\n"
                                   "</note>\n");

    // The reason is streamed on failure so a broken setup shows the parser's own message.
    XmlDocument valid = validatingDocument();
    ASSERT_TRUE(valid.load(path("valid.xml"))) << valid.parseError().reason.toStdString();
    // A successful load leaves an error code of zero.
    EXPECT_EQ(valid.parseError().errorCode, 0);
    // Defaults from the DTD are part of the model once the DTD is read.
    EXPECT_EQ(valid.documentElement().attribute("kind"), QStringLiteral("memo"));

    // A fresh document, so nothing from the valid load can carry over.
    XmlDocument invalid = validatingDocument();
    EXPECT_FALSE(invalid.load(path("invalid.xml")));
    const XmlParseError& error = invalid.parseError();
    EXPECT_NE(error.errorCode, 0);
    EXPECT_EQ(error.line, 6);
    EXPECT_GT(error.linepos, 0);
    EXPECT_TRUE(error.reason.contains("note")) << error.reason.toStdString();
    EXPECT_EQ(error.url, path("invalid.xml"));
    // A failed load leaves no tree behind.
    EXPECT_TRUE(invalid.isEmpty());

    // The same document loads when validation is off.
    XmlDocument lenient = validatingDocument();
    // Only validation is switched off, externals are still resolved, and the wrong order of
    // children is then accepted.
    lenient.validateOnParse = false;
    EXPECT_TRUE(lenient.load(path("invalid.xml")));
}

// A well-formedness error, as opposed to a validation error, is expected to carry a negative code.
TEST_F(XmlLoadTest, ReportsWhereAndWhyParsingStopped)
{
    XmlDocument doc;
    // The start tag b is closed by c on the second line, so the parser stops there.
    EXPECT_FALSE(doc.loadXML("<a>\n  <b>text</c>\n</a>"));
    const XmlParseError& error = doc.parseError();
    EXPECT_LT(error.errorCode, 0);
    EXPECT_EQ(error.line, 2);
    EXPECT_GT(error.linepos, 1);
    EXPECT_TRUE(error.reason.contains("mismatch")) << error.reason.toStdString();
    // The parser's message comes through without trailing newline or spaces.
    EXPECT_EQ(error.reason, error.reason.trimmed());
    EXPECT_TRUE(error.url.isEmpty());
    EXPECT_TRUE(doc.isEmpty());
    // Neither the tree nor its serialization survives a failed load.
    EXPECT_TRUE(doc.xml().isEmpty());

    // A later successful load clears the error.
    EXPECT_TRUE(doc.loadXML("<a/>"));
    // The same document object is reused; the earlier error must not linger in code or reason.
    EXPECT_EQ(doc.parseError().errorCode, 0);
    EXPECT_TRUE(doc.parseError().reason.isEmpty());
}

// With validation on and nothing declared to validate against, the load still succeeds.
TEST_F(XmlLoadTest, DocumentWithoutDoctypeLoadsWhileValidating)
{
    XmlDocument doc = validatingDocument();
    EXPECT_TRUE(doc.loadXML("<plain><x/></plain>"));
}

// The property applies to internal subsets as well as external ones, and toggling it on the same
// object takes effect on the next load.
TEST_F(XmlLoadTest, ProhibitDtdRejectsAnyDoctype)
{
    XmlDocument doc;
    // Set by name, as the automation interface does; an unknown name raises instead of being
    // ignored.
    doc.setProperty("ProhibitDTD", true);
    EXPECT_FALSE(doc.loadXML("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"));
    // The refusal is reported on the first line, where the DOCTYPE stands.
    EXPECT_TRUE(doc.parseError().reason.contains("DTD is prohibited"));
    EXPECT_EQ(doc.parseError().line, 1);
    // A document without a DOCTYPE still loads while DTDs are prohibited.
    EXPECT_TRUE(doc.loadXML("<a/>"));

    doc.setProperty("ProhibitDTD", false);
    EXPECT_TRUE(doc.loadXML("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"));
    // Names outside the known set raise AutomationError rather than being stored silently.
    EXPECT_THROW(doc.setProperty("NoSuchProperty", 1), AutomationError);
}

// Four ways a document may point outside the machine: an external DTD at a local address, one at
// an unresolvable host, and external general and parameter entities.
TEST_F(XmlLoadTest, NeverReadsExternalsFromTheNetwork)
{
    struct Case {
        const char* name;
        QByteArray text;
    };
    // Each case is a single self-contained text, so only loadXML() is involved and no base folder
    // applies.
    const Case cases[] = {
        {"dtd on a local port",
         "<!DOCTYPE note SYSTEM \"http://127.0.0.1:9/note.dtd\"><note id=\"a\"/>"},
        {"dtd on an unresolvable host",
         "<!DOCTYPE note SYSTEM \"https://no-such-host.invalid/note.dtd\"><note id=\"a\"/>"},
        {"external entity",
         "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:9/secret\">]><r>&e;</r>"},
        {"external parameter entity",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"ftp://127.0.0.1:9/p.ent\"> %p;]><r/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With externals resolved, each case must fail, and the reason must name the refusal
        // rather than a network error.
        XmlDocument resolving = validatingDocument();
        EXPECT_FALSE(resolving.loadXML(QString::fromUtf8(c.text)));
        EXPECT_TRUE(resolving.parseError().reason.contains("refused"))
            << resolving.parseError().reason.toStdString();

        // Without resolving externals nothing external is read, and nothing is substituted.
        XmlDocument plain;
        // Externals are not resolved here, though validation stays on.
        plain.validateOnParse = true;
        // Whether the load succeeds is left open; when it does, the entity reference must stand
        // unexpanded, so the root carries no text from elsewhere.
        if (plain.loadXML(QString::fromUtf8(c.text))) {
            EXPECT_TRUE(plain.documentElement().text().isEmpty());
        }
    }

    // A remote address as the document itself is refused the same way as a remote external.
    XmlDocument remote;
    EXPECT_FALSE(remote.load("http://127.0.0.1:9/index.xml"));
    EXPECT_TRUE(remote.parseError().reason.contains("refused"));
}

// A parameter entity feeds a declaration into the internal subset; a general entity feeds text
// into the root. Both are local files beside the document.
TEST_F(XmlLoadTest, LocalExternalsAreReadOnlyWhenResolvingExternals)
{
    writeFile(path("decl.ent"), "<!ELEMENT r (#PCDATA)>");
    writeFile(path("text.ent"), "from a file");
    // The element declaration for r comes only through the parameter entity, so validation depends
    // on reading decl.ent.
    writeFile(path("pe.xml"), "<!DOCTYPE r [<!ENTITY % decl SYSTEM \"decl.ent\"> %decl;]><r>x</r>");
    writeFile(path("ge.xml"), "<!DOCTYPE r [<!ELEMENT r (#PCDATA)>"
                              "<!ENTITY t SYSTEM \"text.ent\">]><r>&t;</r>");

    // With externals resolved, both files load, and the text of text.ent takes the place of the
    // reference.
    XmlDocument resolving = validatingDocument();
    EXPECT_TRUE(resolving.load(path("pe.xml"))) << resolving.parseError().reason.toStdString();
    ASSERT_TRUE(resolving.load(path("ge.xml"))) << resolving.parseError().reason.toStdString();
    // The root's text is the file's content in place of the reference.
    EXPECT_EQ(resolving.documentElement().text(), QStringLiteral("from a file"));

    XmlDocument plain;
    plain.validateOnParse = true;
    // Without resolving externals, a parameter entity reference is refused outright, since the
    // declarations it would bring are needed to go on.
    EXPECT_FALSE(plain.load(path("pe.xml")));
    EXPECT_TRUE(plain.parseError().reason.contains("refused"));
    // The general entity is not refused: the document loads, but the file's text never enters it.
    ASSERT_TRUE(plain.load(path("ge.xml"))) << plain.parseError().reason.toStdString();
    EXPECT_FALSE(plain.xml().contains("from a file"));
}

TEST_F(XmlLoadTest, InternalEntitiesAreNotExpandedWithoutResolvingExternals)
{
    // b stands for four references to a, that is 16 characters of A; checking for eight in a row
    // is enough to see that nothing was expanded.
    const QString text =
        "<!DOCTYPE r [<!ENTITY a \"AAAA\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>";
    XmlDocument plain;
    plain.validateOnParse = false;
    ASSERT_TRUE(plain.loadXML(text)) << plain.parseError().reason.toStdString();
    // Serialization must keep the reference as written.
    EXPECT_FALSE(plain.xml().contains("AAAAAAAA")) << plain.xml().toStdString();

    // A billion laughs stays within libxml2's expansion limits.
    const QString bomb = "<!DOCTYPE r [" + nestedEntities() + "]><r>&l12;</r>";
    XmlDocument resolving = validatingDocument();
    resolving.validateOnParse = false;
    // With resolving on, internal entities are expanded, and the nested declarations must then
    // fail the load instead of growing without bound.
    EXPECT_FALSE(resolving.loadXML(bomb));
}

// Attribute values take a different path through the parser than element text, so each combination
// of resolving and validating is tried, from text and from a file.
TEST_F(XmlLoadTest, EntityReferencesInAttributeValuesKeepTheExpansionLimitsOnEveryLoadPath)
{
    // Valid models, so that validating loads look at the values too.
    const QString declarations = "<!ELEMENT mirv (leaf*)><!ELEMENT leaf EMPTY>"
                                 "<!ATTLIST leaf title CDATA #IMPLIED>";
    // A model of a few hundred KB whose one attribute refers 10,000 times to a 100 KB entity,
    // and one that nests references a dozen levels deep.
    const QString wide = "<!DOCTYPE mirv [" + declarations + "<!ENTITY e \"" +
                         QString(100000, u'x') + "\">]><mirv><leaf title=\"" +
                         QStringLiteral("&e;").repeated(10000) + "\"/></mirv>";
    // The same twelve nested levels as above, but referenced from an attribute value.
    const QString deep = "<!DOCTYPE mirv [" + declarations + nestedEntities() +
                         "]><mirv><leaf title=\"&l12;\"/></mirv>";
    // A small entity used twice among ordinary escapes; it must still load and expand on every
    // path, so the limits refuse only oversized documents.
    const QString fair = "<!DOCTYPE mirv [" + declarations +
                         "<!ENTITY e \"abc\">]><mirv><leaf title=\"x &e; &amp; &e;\"/></mirv>";
    writeFile(path("wide.xml"), wide.toUtf8());
    // Four combinations: resolving externals off and on, each with validation off and on.
    for (const bool resolve : {false, true}) {
        for (const bool validate : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "resolveExternals " << resolve << ", validateOnParse " << validate);
            XmlDocument doc;
            doc.resolveExternals = resolve;
            doc.validateOnParse = validate;
            // Both oversized texts are tried on the same document object before the fair one
            // loads, so a refused load must leave the object reusable.
            for (const QString* text : std::initializer_list<const QString*>{&wide, &deep}) {
                EXPECT_FALSE(doc.loadXML(*text)) << text->left(40).toStdString();
                EXPECT_NE(doc.parseError().errorCode, 0);
            }
            // The wide text from a file too, since reading from a file is a separate path through
            // the loader.
            EXPECT_FALSE(doc.load(path("wide.xml")));
            // "x &e; &amp; &e;" expands to "x abc & abc": each &e; becomes abc, and &amp; becomes
            // a single ampersand.
            ASSERT_TRUE(doc.loadXML(fair)) << doc.parseError().reason.toStdString();
            EXPECT_EQ(doc.selectSingleNode("//leaf").attributeText("title"), "x abc & abc");
        }
    }
}

// Within its document's budget, one attribute value still expands to no more than the
// parser's longest text, on every load path; the refusal where references are kept says so.
TEST_F(XmlLoadTest, OneAttributeValueExpandsToNoMoreThanTheLongestText)
{
    // 2,550,000 characters: three references make 7,650,000, below the 10,000,000 named in the
    // refusal, and four make 10,200,000, above it.
    const QString entity(2550000, u'x');
    // Padding, so that the document's budget holds four references.
    const auto document = [&](int references) {
        return "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r title CDATA #IMPLIED><!ENTITY e \"" +
               entity + "\">]><!--" + QString(500000, u' ') + "--><r title=\"" +
               QStringLiteral("&e;").repeated(references) + "\"/>";
    };
    // The padding comment keeps even four references within the document's overall budget, so the
    // failure of four comes from the limit on a single value.
    const QString fits = document(3);
    // Differs from the fitting document only by one more reference, which crosses 10,000,000.
    const QString tooLong = document(4);
    for (const bool resolve : {false, true}) {
        for (const bool substitute : {false, true}) {
            SCOPED_TRACE(testing::Message() << "resolveExternals " << resolve
                                            << ", substituteEntities " << substitute);
            XmlDocument doc;
            doc.resolveExternals = resolve;
            doc.substituteEntities = substitute;
            doc.validateOnParse = false;
            ASSERT_TRUE(doc.loadXML(fits)) << doc.parseError().reason.toStdString();
            // 3 × 2,550,000 = 7,650,000 characters, read whole on every path.
            EXPECT_EQ(doc.documentElement().attributeText("title").size(), 3 * entity.size());
            EXPECT_FALSE(doc.loadXML(tooLong));
            // With both switches on only the failure is checked; in the other three combinations
            // the exact wording is.
            if (!(resolve && substitute)) {
                EXPECT_EQ(doc.parseError().reason,
                          "The value of the attribute \"title\" expands to more than 10000000 "
                          "characters.");
            }
        }
    }
}

// What references and the document type's attribute defaults add to a document comes out of
// one budget for the whole document, a few times its size: each part below fits alone, some
// only together go beyond it, on every load path.
TEST_F(XmlLoadTest, ExpansionsShareOneBudgetPerDocument)
{
    // 100,000 characters, used as entity text or as a default; three uses add 300,000 characters
    // to a document of about 100 KB.
    const QString big = QString(100000, u'x');
    // A document of about 100 KB: an entity and a default for the leaves' notes, one of them
    // long, and leaves that refer to the entity in text or in an attribute, or take the note.
    const auto document = [](const QString& entity, const QString& note, int inText,
                             int inAttributes, int defaulted) {
        // e holds the parameter text, s holds "short", and the leaves' note attribute defaults to
        // the note parameter.
        QString text = "<!DOCTYPE r [<!ELEMENT r (leaf*)><!ELEMENT leaf (#PCDATA)><!ENTITY e \"" +
                       entity +
                       "\"><!ENTITY s \"short\"><!ATTLIST leaf title CDATA #IMPLIED "
                       "note CDATA \"" +
                       note + "\">]><r>";
        // Leaves given note="" explicitly, so the default adds nothing to them; each text expands
        // &e; in place.
        text += QStringLiteral("<leaf note=\"\">&e;</leaf>").repeated(inText);
        // Each title is "&s; &e;", which expands to "short" plus a space plus the entity: 100,006
        // characters with the big entity, so three make 300,018.
        text += QStringLiteral("<leaf note=\"\" title=\"&s; &e;\"/>").repeated(inAttributes);
        // Bare leaves, which take the note default when the document type is read.
        text += QStringLiteral("<leaf/>").repeated(defaulted);
        return text + "</r>";
    };
    // Nested references in element text, against the same budget.
    const QString nested =
        "<!DOCTYPE r [<!ELEMENT r (#PCDATA)>" + nestedEntities() + "]><r>&l12;</r>";
    // The third case depends on the reading: defaults only add characters where the document type
    // is read.
    enum class Expect { Read, Refused, RefusedWhereDefaultsAreKept };
    const struct {
        const char* name;
        QString document;
        Expect expect;
        // The expected total of the leaves' text and title lengths, checked only for rows that
        // load.
        qsizetype text = 0;  // the leaves' texts and titles, all told, when read
        // Counted only under readings that resolve externals, where defaults are put into the
        // tree.
        qsizetype notes = 0; // their notes, which the document type supplies, where they are kept
    } rows[] = {
        {"three references in text", document(big, "n", 3, 0, 0), Expect::Read, 300000, 0},
        {"three in attribute values", document(big, "n", 0, 3, 0), Expect::Read, 300018, 0},
        {"three in text and three in attribute values", document(big, "n", 3, 3, 0),
         Expect::Refused},
        {"a hundred in text", document(big, "n", 100, 0, 0), Expect::Refused},
        {"a hundred attributes with one each", document(big, "n", 0, 100, 0), Expect::Refused},
        {"nested references in text", nested, Expect::Refused},
        {"three long defaults", document("x", big, 0, 0, 3), Expect::Read, 0, 300000},
        {"six long defaults", document("x", big, 0, 0, 6), Expect::RefusedWhereDefaultsAreKept},
        {"three defaults referring to the entity", document(big, "&e;", 0, 0, 3), Expect::Read, 0,
         300000},
        {"six defaults referring to the entity", document(big, "&e;", 0, 0, 6),
         Expect::RefusedWhereDefaultsAreKept},
    };
    // Three readings of each row; references are kept unexpanded only in the third.
    const struct {
        const char* name;
        bool resolve;
        bool substitute;
    } readings[] = {{"externals not resolved", false, true},
                    {"externals resolved", true, true},
                    {"externals resolved, references kept", true, false}};
    for (const auto& row : rows) {
        // Rewritten for every row, so the file path reads exactly the same text as loadXML().
        writeFile(path("doc.xml"), row.document.toUtf8());
        for (const auto& reading : readings) {
            for (const bool validate : {false, true}) {
                for (const bool fromFile : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << row.name << ", " << reading.name << ", validateOnParse "
                                 << validate << ", from a file " << fromFile);
                    XmlDocument doc;
                    doc.resolveExternals = reading.resolve;
                    doc.substituteEntities = reading.substitute;
                    doc.validateOnParse = validate;
                    // The same document from text or from the file, through the two loaders.
                    const bool read =
                        fromFile ? doc.load(path("doc.xml")) : doc.loadXML(row.document);
                    // Defaults go into the tree only where the document type is read.
                    const bool refused =
                        row.expect == Expect::Refused ||
                        (row.expect == Expect::RefusedWhereDefaultsAreKept && reading.resolve);
                    // Refused rows must fail on every path and all others must load; the reason is
                    // shown when they disagree.
                    ASSERT_EQ(read, !refused) << doc.parseError().reason.toStdString();
                    // A refused load has nothing to measure.
                    if (!read)
                        continue;
                    // Read whole, with every reference standing for its text.
                    qsizetype length = 0;
                    // Sums each leaf's text, title and note, so defaulted notes count too; missing
                    // attributes add zero.
                    for (const XmlNode& leaf : doc.selectNodes("//leaf"))
                        length += leaf.text().size() + leaf.attributeText("title").size() +
                                  leaf.attributeText("note").size();
                    // For "three long defaults", unresolved readings expect 0 and resolved ones
                    // expect 3 × 100,000 = 300,000 from the notes.
                    EXPECT_EQ(length, row.text + (reading.resolve ? row.notes : 0));
                }
            }
        }
    }
    // The refusal says why.
    XmlDocument doc;
    // 300,000 characters in text plus 300,018 in titles: each half fits alone, together they
    // exceed what a document of about 100 KB may grow to.
    EXPECT_FALSE(doc.loadXML(document(big, "n", 3, 3, 0)));
    EXPECT_TRUE(doc.parseError().reason.contains("more than a document of its size may grow"))
        << doc.parseError().reason.toStdString();
}

// However many attributes refer to entities, and wherever they are, each is expanded where
// it stands; a document that declares entities but uses none in attributes keeps its values.
TEST_F(XmlLoadTest, EveryAttributeReferringToEntitiesIsExpandedInPlace)
{
    // The first row declares an entity but uses only character and predefined references in
    // attributes; the second uses entities in several attributes at different depths, with one
    // nested entity.
    const struct {
        const char* text;
        const char* root; // the document element's markup once loaded
    } rows[] = {
        {"<!DOCTYPE r [<!ENTITY e \"abc\">]><r a=\"x &amp; &#233;\"><c b=\"&lt;\">t</c></r>",
         "<r a=\"x &amp; é\"><c b=\"&lt;\">t</c></r>"},
        {"<!DOCTYPE r [<!ENTITY e \"abc\"><!ENTITY f \"&e;-&e;\">]>"
         "<r a=\"&e;\" z=\"plain\"><c b=\"1&e;2\" d=\"&f;\"><c b=\"&e;&amp;&e;\"/></c><c/>"
         "<c y=\"&f;\"/></r>",
         "<r a=\"abc\" z=\"plain\"><c b=\"1abc2\" d=\"abc-abc\"><c b=\"abc&amp;abc\"/></c><c/>"
         "<c y=\"abc-abc\"/></r>"},
    };
    // Each row loads with resolving off and on, and the serialized root must be the same either
    // way.
    for (const auto& row : rows) {
        for (const bool resolve : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.text << ", resolveExternals " << resolve);
            XmlDocument doc;
            doc.validateOnParse = false;
            doc.resolveExternals = resolve;
            // Validation is off because these documents declare no elements.
            ASSERT_TRUE(doc.loadXML(QString::fromUtf8(row.text)))
                << doc.parseError().reason.toStdString();
            // On output, &#233; has become é, &amp; and &lt; are escaped again, &e; is abc and &f;
            // is abc-abc.
            EXPECT_EQ(doc.documentElement().xml(), QString::fromUtf8(row.root));
        }
    }
}

// Six documents in root, each pointing at a DTD or entity; only ok.xml stays within root, and
// every other case is refused.
TEST_F(XmlLoadTest, ExternalsRootKeepsExternalsInsideItsFolder)
{
    writeFile(path("root/inside/note.dtd"), kNoteDtd);
    writeFile(path("outside.dtd"), kNoteDtd);
    // A symbolic link inside root whose target lies outside it; following it would leave the
    // folder.
    ASSERT_TRUE(QFile::link(path("outside.dtd"), path("root/link.dtd")));
    const QByteArray body = "<note id=\"a\"><to>x</to><body>y</body></note>";
    // The DTD is inside root, reached by a relative path.
    writeFile(path("root/ok.xml"), "<!DOCTYPE note SYSTEM \"inside/note.dtd\">" + body);
    // The path starts inside root and climbs out through "..".
    writeFile(path("root/up.xml"), "<!DOCTYPE note SYSTEM \"inside/../../outside.dtd\">" + body);
    // An absolute file URL to a DTD outside root.
    writeFile(path("root/abs.xml"), "<!DOCTYPE note SYSTEM \"" +
                                        QUrl::fromLocalFile(path("outside.dtd")).toEncoded() +
                                        "\">" + body);
    // Refers to the link inside root.
    writeFile(path("root/link.xml"), "<!DOCTYPE note SYSTEM \"link.dtd\">" + body);
    // Beside the root, in a folder whose name begins with the root's name.
    writeFile(path("root-old/note.dtd"), kNoteDtd);
    writeFile(path("root-old/secret.txt"), "secret");
    // A DTD in the sibling folder.
    writeFile(path("root/sibling.xml"), "<!DOCTYPE note SYSTEM \"../root-old/note.dtd\">" + body);
    // An external entity in the sibling folder.
    writeFile(path("root/sibling-entity.xml"),
              "<!DOCTYPE r [<!ELEMENT r (#PCDATA)>\n"
              "<!ENTITY e SYSTEM \"../root-old/secret.txt\">]>\n<r>&e;</r>");

    for (const char* name :
         {"ok.xml", "up.xml", "abs.xml", "link.xml", "sibling.xml", "sibling-entity.xml"}) {
        SCOPED_TRACE(name);
        XmlDocument doc = validatingDocument();
        // Externals are accepted only from within this folder.
        doc.externalsRoot = path("root");
        const bool loaded = doc.load(path(QString("root/") + name));
        // Only the document whose DTD stays inside root loads.
        EXPECT_EQ(loaded, QString(name) == "ok.xml");
        if (!loaded) {
            EXPECT_TRUE(doc.parseError().reason.contains("refused"))
                << doc.parseError().reason.toStdString();
        }
    }
}

// Whether a missing DTD is an error depends on whether it would be read.
TEST_F(XmlLoadTest, MissingDtdFailsTheLoadWhenExternalsAreResolved)
{
    const QByteArray text = "<!DOCTYPE note SYSTEM \"missing.dtd\"><note id=\"a\"/>";
    writeFile(path("doc.xml"), text);
    XmlDocument doc = validatingDocument();
    // The reason names the file that could not be read.
    EXPECT_FALSE(doc.load(path("doc.xml")));
    EXPECT_TRUE(doc.parseError().reason.contains("missing.dtd"));
    XmlDocument plain;
    // A default document neither resolves nor validates, so the missing DTD is never read and the
    // load succeeds.
    EXPECT_TRUE(plain.load(path("doc.xml")));
}

// Inside the root, a DTD that is not there does not exist; an entity refused for lying
// outside is reported where the document refers to it.
TEST_F(XmlLoadTest, MissingAndRefusedExternalsSayWhatAndWhere)
{
    // The refused entity's target lies one level above root.
    writeFile(path("outside.txt"), "secret");
    // The DTD is inside root and simply not there.
    writeFile(path("root/missing.xml"), "<!DOCTYPE note SYSTEM \"missing.dtd\">\n<note id=\"a\"/>");
    // Six lines: the DOCTYPE opens on the first, the entity is declared on the third, and the
    // reference stands on the sixth.
    writeFile(path("root/entity.xml"), "<!DOCTYPE r [\n<!ELEMENT r (#PCDATA)>\n"
                                       "<!ENTITY e SYSTEM \"../outside.txt\">\n]>\n<r>\n"
                                       "  &e;</r>");
    // Both failures come from loads limited to root.
    XmlDocument missing = validatingDocument();
    missing.externalsRoot = path("root");
    EXPECT_FALSE(missing.load(path("root/missing.xml")));
    EXPECT_TRUE(missing.parseError().reason.endsWith("cannot be read: it does not exist."))
        << missing.parseError().reason.toStdString();

    XmlDocument entity = validatingDocument();
    entity.externalsRoot = path("root");
    // An external entity outside root is refused with a reason saying why.
    EXPECT_FALSE(entity.load(path("root/entity.xml")));
    EXPECT_TRUE(entity.parseError().reason.contains("was refused: it is outside"))
        << entity.parseError().reason.toStdString();
    EXPECT_EQ(entity.parseError().line, 6);
    EXPECT_GT(entity.parseError().linepos, 0);
}

// A document or DTD of more than 4 GiB whose length wraps to a small int must not be read as
// its first bytes: the part past them makes it fail. Sparse files, so nothing is written.
TEST_F(XmlLoadTest, LargeDocumentsAndDtdsAreNeverCutShort)
{
    // 1 shifted left by 32 is 4,294,967,296; a file of that length plus the body's length would,
    // after the wrap, look exactly as long as the body.
    const QByteArray body = "<note id=\"a\"><to>x</to><body>y</body></note>";
    const qint64 wrap = qint64(1) << 32;
    writeFile(path("huge.xml"), body);
    // POSIX truncate lengthens the file with zero bytes, so its first bytes are the well-formed
    // body and the rest is a hole that takes no disk space.
    ASSERT_EQ(::truncate(QFile::encodeName(path("huge.xml")).constData(), wrap + body.size()), 0);
    writeFile(path("root/dtd/huge.dtd"), kNoteDtd);
    ASSERT_EQ(::truncate(QFile::encodeName(path("root/dtd/huge.dtd")).constData(),
                         wrap + kNoteDtd.size()),
              0);
    // A document inside root whose DTD has the same oversized layout.
    writeFile(path("root/doc.xml"), "<!DOCTYPE note SYSTEM \"dtd/huge.dtd\">" + body);

    XmlDocument document;
    // A direct document load must refuse the huge file, not parse its first bytes.
    EXPECT_FALSE(document.load(path("huge.xml")));
    EXPECT_TRUE(document.parseError().reason.contains("too large"))
        << document.parseError().reason.toStdString();
    XmlDocument validated = validatingDocument();
    validated.externalsRoot = path("root");
    // The DTD lies inside root, so only its size can cause the refusal.
    EXPECT_FALSE(validated.load(path("root/doc.xml")));
    EXPECT_TRUE(validated.parseError().reason.contains("too large"))
        << validated.parseError().reason.toStdString();
}

// A file another program shortens or extends while it is read fails its load, whichever way
// it is read, and nothing else: the process lives on (a read through a memory mapping would
// kill it where the file was cut off).
TEST_F(XmlLoadTest, AFileThatChangesWhileItIsReadFailsItsLoad)
{
    // About 4,000 short elements, a file large enough to be read after the hook has changed it.
    QByteArray content = "<?xml version=\"1.0\"?>\n<r>";
    for (int i = 0; i < 4000; ++i)
        content += "<a>text</a>\n";
    content += "</r>\n";
    // read returns nothing on success and the error text otherwise.
    struct Reader {
        const char* name;
        std::function<std::optional<QString>(const QString&)> read; // the error, if any
    };
    // Makes a reader that loads with the given resolving switch and reports parseError().reason on
    // failure.
    const auto document = [](bool resolve) {
        return [resolve](const QString& file) -> std::optional<QString> {
            XmlDocument doc;
            doc.resolveExternals = resolve;
            if (doc.load(file))
                return std::nullopt;
            return doc.parseError().reason;
        };
    };
    // Two document readers and an element tree; all three must notice the change.
    const Reader readers[] = {
        {"document", document(false)},
        {"document resolving externals", document(true)},
        {"element tree",
         [](const QString& file) -> std::optional<QString> {
             // XmlElementTree gives no reason here, so its failure is reported as an empty string
             // and the message check below is skipped.
             XmlElementTree tree;
             if (tree.load(file))
                 return std::nullopt;
             // An empty string marks a failure whose text is not checked.
             return QString();
         }},
    };
    // Shrinking and growing are each checked against their own message.
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
        const char* reason;
    } changes[] = {
        {"shortened",
         [](const QString& file) {
             // Cut to ten bytes, far shorter than the file was when it was opened.
             ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 10), 0);
         },
         "got shorter while it was read"},
        {"extended",
         [](const QString& file) {
             // Appends a comment after the root; the grown file is still well formed, so only the
             // size change can fail the load.
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::Append));
             out.write("<!-- more -->\n");
         },
         "grew while it was read"},
    };
    // Every reader meets every change on a freshly written file.
    for (const Reader& reader : readers) {
        for (const auto& change : changes) {
            SCOPED_TRACE(testing::Message() << reader.name << ", " << change.name);
            // Restores the full content left shortened or extended by the previous round.
            writeFile(path("doc.xml"), content);
            // Unchanged, the file loads, so the later failure comes from the change alone.
            ASSERT_EQ(reader.read(path("doc.xml")), std::nullopt);
            QStringList opened;
            // The lambda runs at once, so the hook is uninstalled before the checks that follow
            // and before the next round writes the file.
            const std::optional<QString> error = [&] {
                // The hook fires when the loader opens the document and changes the file before it
                // is read.
                const ScopedDocumentOpenedHook hook([&](const QString& file) {
                    opened << file;
                    change.change(file);
                });
                return reader.read(path("doc.xml"));
            }();
            // Exactly one file was opened, the document itself.
            EXPECT_EQ(opened, QStringList{path("doc.xml")});
            ASSERT_NE(error, std::nullopt);
            // Only readers that give a reason have their message compared.
            if (!error->isEmpty()) {
                EXPECT_EQ(*error, "The file \"" + path("doc.xml") + "\" " + change.reason + '.');
            }
        }
    }
}

// The file's folder name contains a blank and the file's name a non-ASCII letter; both must
// survive as a path and as a file URL.
TEST_F(XmlLoadTest, LoadsFilePathsAndFileUrls)
{
    // The body holds the single byte 0xE9 under a Latin-1 declaration, read as é.
    writeFile(path("dir with blank/é.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xe9</a>");
    const QString filePath = path("dir with blank/é.xml");
    // The URL form escapes the blank and the non-ASCII character.
    const QString fileUrl = QUrl::fromLocalFile(filePath).toString();
    for (const QString& location : {filePath, fileUrl}) {
        XmlDocument doc;
        ASSERT_TRUE(doc.load(location)) << doc.parseError().reason.toStdString();
        // url() and parseError().url give back the location exactly as it was passed, path or URL.
        EXPECT_EQ(doc.url(), location);
        EXPECT_EQ(doc.parseError().url, location);
        EXPECT_EQ(doc.documentElement().text(), QStringLiteral("café"));
    }
    // A missing file fails with a nonzero code and still records its location.
    XmlDocument missing;
    EXPECT_FALSE(missing.load(path("nothing.xml")));
    EXPECT_NE(missing.parseError().errorCode, 0);
    EXPECT_EQ(missing.url(), path("nothing.xml"));

    // Text is taken as it is, whatever encoding its declaration names.
    XmlDocument text;
    // The text is already Unicode, so the Latin-1 declaration is not applied and ✓, which Latin-1
    // cannot hold, reads back unchanged.
    ASSERT_TRUE(text.loadXML("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>café ✓</a>"));
    EXPECT_EQ(text.documentElement().text(), QStringLiteral("café ✓"));
    EXPECT_TRUE(text.url().isEmpty());
}

// A small backbone in the layout of a real submission: the DTD under util/dtd beside it.
TEST_F(XmlLoadTest, ValidatesAnEctdBackbone)
{
    // A blank in the folder name, as real submission folders may have.
    const QString sequence = path("submission 1/0000");
    ASSERT_TRUE(QDir().mkpath(sequence + "/util/dtd"));
    // The DTD and its modules are copied from RV_ECTD_DIR, a folder given at build time, into
    // util/dtd beside the document.
    for (const char* name :
         {"ich-ectd-3-2.dtd", "eu-regional.dtd", "eu-envelope.mod", "eu-leaf.mod"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(RV_ECTD_DIR "/") + name, sequence + "/util/dtd/" + name));
    // %1 is the ID and %2 the href, filled in by arg() for each leaf.
    const QByteArray leaf = "<leaf ID=\"%1\" operation=\"new\" checksum=\"0\" "
                            "checksum-type=\"md5\" xlink:href=\"%2\"><title>T</title></leaf>";
    // Five lines before the leaves: the declaration, the DOCTYPE, the root with both namespace
    // declarations, and the module element; both leaves are added on the fifth.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE ectd:ectd SYSTEM \"util/dtd/ich-ectd-3-2.dtd\">\n"
                      "<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\" "
                      "xmlns:xlink=\"http://www.w3c.org/1999/xlink\">\n"
                      "<m1-administrative-information-and-prescribing-information>\n";
    text += QString::fromUtf8(leaf).arg("L1", "m1/eu/cover.pdf").toUtf8();
    text += QString::fromUtf8(leaf).arg("L2", "m1/eu/eu-regional.xml").toUtf8();
    text += "\n</m1-administrative-information-and-prescribing-information>\n</ectd:ectd>\n";
    writeFile(sequence + "/index.xml", text);

    XmlDocument doc;
    // The switches are set as an automation client would set them, including ones that already
    // have the values needed.
    doc.async = false;
    doc.setProperty("ProhibitDTD", false);
    doc.resolveExternals = true;
    doc.validateOnParse = true;
    ASSERT_TRUE(doc.load(sequence + "/index.xml")) << doc.parseError().reason.toStdString();
    // The prefixed name comes back as written.
    EXPECT_EQ(doc.documentElement().nodeName(), QStringLiteral("ectd:ectd"));
    const XmlNodeList leaves = doc.selectNodes(
        "/ectd:ectd/m1-administrative-information-and-prescribing-information/leaf");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[1].attribute("xlink:href"), QStringLiteral("m1/eu/eu-regional.xml"));
    // The DTD supplies xlink:type, which the document never writes.
    EXPECT_EQ(leaves[0].attribute("xlink:type"), QStringLiteral("simple")); // DTD default
    // IDs declared by the DTD follow a changed value.
    EXPECT_EQ(doc.selectSingleNode("id('L2')"), leaves[1]);
    // leaves is const, so a copied handle is used; it refers to the same node.
    XmlNode(leaves[1]).setAttribute("ID", "L9");
    // The ID table follows the change: the old value finds nothing, the new one finds the leaf.
    EXPECT_TRUE(doc.selectSingleNode("id('L2')").isNull());
    EXPECT_EQ(doc.selectSingleNode("id('L9')"), leaves[1]);

    // The regional DTD pulls in its modules from beside it, all within the sequence folder.
    writeFile(sequence + "/m1/eu/eu-regional.xml",
              "<!DOCTYPE eu:eu-backbone SYSTEM \"../../util/dtd/eu-regional.dtd\">"
              "<eu:eu-backbone xmlns:eu=\"http://europa.eu.int\"/>");
    // Externals are read, but only from within the sequence folder, which holds both the document
    // and util/dtd.
    XmlDocument regional;
    regional.resolveExternals = true;
    regional.validateOnParse = false;
    regional.externalsRoot = sequence;
    EXPECT_TRUE(regional.load(sequence + "/m1/eu/eu-regional.xml"))
        << regional.parseError().reason.toStdString();
    // dtd-version is a default from the regional DTD, present only because the DTD and its modules
    // were read.
    EXPECT_EQ(regional.documentElement().attribute("dtd-version"), QStringLiteral("3.1"));
    regional.validateOnParse = true;
    EXPECT_FALSE(regional.load(sequence + "/m1/eu/eu-regional.xml")); // misses its content
    EXPECT_TRUE(regional.parseError().reason.contains("eu-envelope"))
        << regional.parseError().reason.toStdString();

    // A leaf without its required checksum is reported with its line.
    text.replace("checksum=\"0\" ", "");
    // The same document with the first leaf's checksum removed.
    writeFile(sequence + "/index.xml", text);
    EXPECT_FALSE(doc.load(sequence + "/index.xml"));
    // Both leaves stand on the fifth line, so the missing required attribute is reported there.
    EXPECT_EQ(doc.parseError().line, 5);
    EXPECT_TRUE(doc.parseError().reason.contains("checksum"))
        << doc.parseError().reason.toStdString();
}

// snapshot holds m1, with leaf a and m1.1 holding leaf b, and m2, holding leaf c; lifecycle holds
// leaf d. b, c and d share thread "t", and a uses the x prefix declared on the root.
const QString kModel = "<mirv xmlns:x=\"urn:x\">"
                       "<snapshot><node id=\"m1\"><leaf id=\"a\" x:href=\"a.pdf\"/>"
                       "<node id=\"m1.1\"><leaf id=\"b\" thread=\"t\"/></node></node>"
                       "<node id=\"m2\"><leaf id=\"c\" thread=\"t\"/></node></snapshot>"
                       "<lifecycle><leaf id=\"d\" thread=\"t\"/></lifecycle>"
                       "</mirv>";

// A fresh parse for each caller, so every test may change its own tree.
XmlDocument model()
{
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(kModel));
    return doc;
}

// Keeps the nodes' order, so comparisons check order as well as membership; a node without id adds
// an empty string.
QStringList ids(const XmlNodeList& nodes)
{
    QStringList result;
    for (const XmlNode& node : nodes)
        result << node.attributeText("id");
    return result;
}

// Node sets always come out in document order, from whichever node the expression starts.
TEST(XmlXPath, SelectsInDocumentOrderFromTheContextNode)
{
    const XmlDocument doc = model();
    EXPECT_EQ(ids(doc.selectNodes("//leaf")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(ids(doc.selectNodes("/mirv/snapshot/node")), QStringList({"m1", "m2"}));
    // a is named second in the union but comes first, since the union is returned in document
    // order.
    EXPECT_EQ(ids(doc.selectNodes("//leaf[@thread = \"t\"] | //leaf[@id='a']")),
              QStringList({"a", "b", "c", "d"}));

    const XmlNode b = doc.selectSingleNode("//leaf[@id='b']");
    ASSERT_FALSE(b.isNull());
    // The ancestor axis runs upward, but the result is still in document order: m1 before m1.1.
    EXPECT_EQ(ids(b.selectNodes("ancestor::node")), QStringList({"m1", "m1.1"}));
    const XmlNode m1 = doc.selectSingleNode("/mirv/snapshot/node[@id = \"m1\"]");
    // A relative path is taken from m1, so only b, which lies under m1.1, matches.
    EXPECT_EQ(ids(m1.selectNodes("node/leaf")), QStringList({"b"}));
    // Descendants of m1 only: c and d lie elsewhere.
    EXPECT_EQ(ids(m1.selectNodes(".//leaf")), QStringList({"a", "b"}));
    EXPECT_TRUE(doc.selectSingleNode("//leaf[@id='zz']").isNull());

    // Prefixes declared on the document element are known; others can be added.
    EXPECT_EQ(ids(doc.selectNodes("//leaf[@x:href]")), QStringList({"a"}));
    // A second document, so the added prefixes apply only to it.
    XmlDocument other = model();
    // Several declarations separated by blanks, quoted with single or double quotes; p maps to the
    // same URI as x.
    other.setProperty("SelectionNamespaces", "xmlns:p='urn:x'  xmlns:q=\"urn:q\"");
    EXPECT_EQ(ids(other.selectNodes("//leaf[@p:href]")), QStringList({"a"}));
}

// Lookups by one attribute are answered from a table; they must agree with a full
// evaluation however the tree has changed.
TEST(XmlXPath, AttributeLookupsFollowChangesToTheTree)
{
    // A deep copy of m2 is appended, so c and m2 occur twice and a lookup must find both.
    XmlDocument doc = model();
    // The copy goes to the root, after lifecycle.
    doc.documentElement().appendChild(doc.selectSingleNode("//node[@id='m2']").cloneNode(true));
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // Includes "new", which exists only after the rename, and "none", which never exists.
        for (const QString id : {"a", "b", "c", "d", "m1", "m2", "new", "none"}) {
            for (const QString element : {"leaf", "node"}) {
                const QString fast = QStringLiteral("//%1[@id = '%2']").arg(element, id);
                // "and true()" makes the predicate more than a single comparison, so it is
                // evaluated in full and serves as the reference.
                const QString full = QStringLiteral("//%1[@id = '%2' and true()]").arg(element, id);
                EXPECT_EQ(doc.selectNodes(fast), doc.selectNodes(full)) << fast.toStdString();
            }
        }
    };
    check("loaded");
    const XmlNode c = doc.selectSingleNode("//leaf[@id=\"c\"]");
    // Removing one c leaves only the copy's.
    c.parentNode().removeChild(c);
    check("removed");
    // The removed c is put back under lifecycle, so two c leaves exist again.
    doc.selectSingleNode("/mirv/lifecycle").appendChild(c);
    doc.selectSingleNode("//leaf[@id='a']").setAttribute("id", "new");
    check("moved and renamed");
    // One c under lifecycle and one in the copied m2.
    EXPECT_EQ(doc.selectNodes("//leaf[@id='c']").size(), 2u);
    EXPECT_TRUE(doc.selectNodes("//leaf[@id='a']").empty());

    // An element in a namespace is not a "leaf" to XPath.
    XmlDocument spaced;
    // leaf is in the default namespace urn:d, and XPath without a prefix looks for no namespace.
    ASSERT_TRUE(spaced.loadXML("<r xmlns='urn:d'><leaf id='a'/></r>"));
    EXPECT_TRUE(spaced.selectNodes("//leaf[@id='a']").empty());
}

// Document order holds for trees changed before their first query as for trees changed
// between queries.
TEST(XmlXPath, ResultsFollowTheOrderOfAChangedTree)
{
    // One pass queries before the change, so any order remembered from that query must be dropped;
    // the other changes the tree before any query.
    for (const bool queriedFirst : {false, true}) {
        SCOPED_TRACE(queriedFirst ? "queried before the change" : "changed before any query");
        XmlDocument doc = model();
        // The order as loaded, queried before anything moves.
        if (queriedFirst) {
            ASSERT_EQ(ids(doc.selectNodes("//leaf")), QStringList({"a", "b", "c", "d"}));
        }
        const XmlNode snapshot = doc.documentElement().firstChild();
        XmlNode lifecycle = snapshot.nextSibling();
        const XmlNode m1 = snapshot.firstChild();
        // Moving a node takes it out of its old place.
        lifecycle.appendChild(m1.firstChild());  // leaf a, after d
        lifecycle.appendChild(m1.nextSibling()); // node m2 with leaf c, after a
        // Now snapshot holds m1 with m1.1 and b; lifecycle holds d, a and m2 with c; hence b, d,
        // a, c.
        EXPECT_EQ(ids(doc.selectNodes("//leaf")), QStringList({"b", "d", "a", "c"}));
        EXPECT_EQ(ids(doc.selectNodes("//node | //leaf")),
                  QStringList({"m1", "m1.1", "b", "d", "a", "m2", "c"}));
    }
}

// Syntax errors, an undeclared prefix and an expression giving a number instead of nodes all raise
// the same automation error.
TEST(XmlXPath, InvalidExpressionsRaise)
{
    const XmlDocument doc = model();
    // count() parses but yields a number, which is not a node list.
    for (const char* expression : {"//leaf[", "///", "//zz:leaf", "count(//leaf)"}) {
        SCOPED_TRACE(expression);
        try {
            doc.selectNodes(expression);
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), ErrInvalidProcedureCall);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // A null handle has no document to query and raises as well.
    EXPECT_THROW(XmlNode().selectNodes("//leaf"), AutomationError);
}

// A document with a comment before the root, a prefixed root, text, CDATA, a child element and a
// processing instruction.
TEST(XmlNodeModel, NamesValuesAndNavigation)
{
    XmlDocument doc;
    // No whitespace between the parts, so each child is exactly one node.
    ASSERT_TRUE(doc.loadXML("<?xml version=\"1.0\"?><!--c--><e:r xmlns:e=\"urn:e\" a=\"1\">"
                            "t<![CDATA[<d>]]><k>x</k><?pi data?></e:r>"));
    EXPECT_EQ(doc.asNode().nodeName(), QStringLiteral("#document"));
    EXPECT_EQ(doc.asNode().nodeType(), NODE_DOCUMENT);
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.nodeName(), QStringLiteral("e:r"));
    EXPECT_EQ(root.baseName(), QStringLiteral("r"));
    EXPECT_EQ(root.namespaceURI(), QStringLiteral("urn:e"));
    // text() joins the text, the CDATA and the child's text, and leaves out the processing
    // instruction's data: "t" + "<d>" + "x".
    EXPECT_EQ(root.text(), QStringLiteral("t<d>x"));
    EXPECT_EQ(root.parentNode(), doc.asNode());
    EXPECT_TRUE(doc.asNode().parentNode().isNull());
    EXPECT_EQ(root.ownerDocument(), doc);
    // A namespace declaration reads back as an attribute.
    EXPECT_EQ(root.attribute("xmlns:e"), QStringLiteral("urn:e"));
    // A missing attribute gives no value, unlike an empty one.
    EXPECT_FALSE(root.attribute("b").has_value());

    QStringList names;
    for (const XmlNode& child : root.childNodes())
        names << child.nodeName();
    // The processing instruction's name is its target, "pi".
    EXPECT_EQ(names, QStringList({"#text", "#cdata-section", "k", "pi"}));
    // The XML declaration is not a node, so the comment comes first.
    EXPECT_EQ(doc.asNode().firstChild().nodeName(), QStringLiteral("#comment"));
    EXPECT_EQ(doc.asNode().firstChild().nodeValue(), QStringLiteral("c"));
    EXPECT_EQ(root.firstChild().nextSibling().nodeType(), NODE_CDATA_SECTION);

    // An attribute reached through XPath is a node of its own.
    const XmlNode attr = doc.selectSingleNode("/e:r/@a");
    EXPECT_EQ(attr.nodeType(), NODE_ATTRIBUTE);
    EXPECT_EQ(attr.nodeValue(), QStringLiteral("1"));
    EXPECT_EQ(attr.xml(), QStringLiteral("a=\"1\""));
    // An attribute has no parent node, even though its element is known.
    EXPECT_TRUE(attr.parentNode().isNull());

    EXPECT_THROW(XmlNode().nodeName(), AutomationError);
    // Handles can be carried in QVariant and compare equal after the round trip.
    const QVariant carried = QVariant::fromValue(root);
    EXPECT_EQ(carried.value<XmlNode>(), root);
    EXPECT_EQ(QVariant::fromValue(doc).value<XmlDocument>(), doc);
}

// attributes() reads several names in one call; each result must match attribute() for the same
// name, including whether an empty value is null.
TEST(XmlNodeModel, AttributesReadInOnePassAreWhatEachLookupGives)
{
    XmlDocument doc;
    doc.validateOnParse = false;
    // The root has a default and a prefixed namespace, an empty value, an entity reference,
    // character references, and a 40-character value.
    ASSERT_TRUE(doc.loadXML("<!DOCTYPE r [<!ENTITY e \"ent\">]>"
                            "<r xmlns=\"urn:d\" xmlns:x=\"urn:x\" a=\"1\" x:a=\"2\" empty=\"\" "
                            "ref=\"in&e;side\" chars=\"&#233;t&lt;&amp;\" long=\"" +
                            QString(40, u'w') + "\"><k x:b=\"3\"/>text</r>"))
        << doc.parseError().reason.toStdString();
    const XmlNode root = doc.documentElement();
    XmlNode changed = root.firstChild();
    changed.setAttribute("x:b", "changed");
    changed.setAttribute("added", "new");
    // Repeats "a", includes namespace declarations, a missing name and an undeclared prefix y, so
    // every kind of lookup is compared.
    const auto names = {"a",     "x:a",     "empty", "ref",     "chars",   "long", "x:b",
                        "added", "missing", "xmlns", "xmlns:x", "xmlns:y", "a",    "y:a"};
    // The root, the edited child, and the trailing text node, which has no attributes.
    for (const XmlNode& node : {root, changed, root.childNodes().back()}) {
        const std::vector<std::optional<QString>> values = node.attributes(names);
        ASSERT_EQ(values.size(), names.size());
        size_t index = 0;
        for (const char* name : names) {
            const std::optional<QString> expected = node.attribute(QString::fromUtf8(name));
            EXPECT_EQ(values[index], expected) << node.nodeName().toStdString() << " " << name;
            // Only present values carry a null flag to compare.
            if (expected) {
                EXPECT_EQ(values[index]->isNull(), expected->isNull()) << name;
            }
            ++index;
        }
    }
    // ref expands in place to "inentside"; x:a is the prefixed one, "2".
    EXPECT_EQ(root.attributes({"ref", "x:a"}),
              (std::vector<std::optional<QString>>{QStringLiteral("inentside"), "2"}));
    EXPECT_EQ(changed.attributes({"x:b"}).front(), QStringLiteral("changed"));
}

// Read one after another into the same values, each element gives what it holds: nothing
// is left over from the element before, and an equal value keeps the text already held.
TEST(XmlNodeModel, AttributesReadIntoKeptValuesAreEachElementsOwn)
{
    // Six elements: a repeats "same" then shortens; b changes; c goes missing, empty and back; a
    // later holds é; the last has no attributes.
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML("<r><e a=\"same\" b=\"one\" c=\"x\"/><e a=\"same\" b=\"two\"/>"
                            "<e a=\"sam\" b=\"tw\" c=\"\"/><e a=\"s\u00e9me\" b=\"\" c=\"y\"/>"
                            "<e a=\"s\u00e9me\" b=\"twoo\" c=\"&amp;\"/><e/></r>"));
    const XmlNodeList elements = doc.documentElement().childNodes();
    const auto names = {"a", "b", "c"};
    std::vector<std::optional<QString>> kept;
    for (const XmlNode& element : elements) {
        const std::vector<std::optional<QString>> before = kept;
        // The same vector is refilled for each element; the result must match a fresh read of that
        // element.
        element.readAttributes(names, kept);
        EXPECT_EQ(kept, element.attributes(names)) << element.xml().toStdString();
        // A value equal to the one before, non-empty, starting with an ASCII character and without
        // é, must share the old buffer instead of a new copy.
        for (size_t i = 0; i < kept.size(); ++i) {
            // An equal plain value is the same text, not a copy.
            if (i < before.size() && before[i] && kept[i] && *before[i] == *kept[i] &&
                !kept[i]->isEmpty() && kept[i]->at(0).unicode() < 0x80 &&
                !kept[i]->contains(u'\u00e9')) {
                EXPECT_EQ(before[i]->constData(), kept[i]->constData()) << i;
            }
        }
    }
    // The last element has none of the names, so all three end up missing and nothing is carried
    // over.
    EXPECT_EQ(kept, (std::vector<std::optional<QString>>(3)));
}

// With whitespace preserved, serialization adds no indentation and changes no escaping.
TEST(XmlNodeModel, XmlRoundTripsWithoutAddedFormatting)
{
    XmlDocument doc;
    doc.preserveWhiteSpace = true;
    // &amp; and &lt; must come back escaped; é and ✓ must come back as characters, not references.
    const QString body = "<a x=\"1 &amp; 2\">\n  <b>é &lt; ✓</b><c/>\n</a>";
    ASSERT_TRUE(doc.loadXML("<?xml version=\"1.0\"?>\n" + body));
    EXPECT_TRUE(doc.xml().startsWith("<?xml version=\"1.0\""));
    EXPECT_TRUE(doc.xml().contains(body));
    // The root serializes to the exact text it was parsed from.
    EXPECT_EQ(doc.documentElement().xml(), body);
    EXPECT_EQ(doc.selectSingleNode("//b").xml(), QStringLiteral("<b>é &lt; ✓</b>"));

    XmlDocument again;
    again.preserveWhiteSpace = true;
    // Parsing the output again gives the same output.
    ASSERT_TRUE(again.loadXML(doc.xml()));
    EXPECT_EQ(again.xml(), doc.xml());
}

// By default whitespace-only text is dropped; xml:space="preserve" and text that holds more than
// whitespace are kept.
TEST(XmlNodeModel, IndentationIsNotKeptAsChildNodes)
{
    // The children of r are empty, kept and t, each preceded by indentation.
    const QString indented = "<r>\n  <empty>\n  </empty>\n  <kept xml:space=\"preserve\"> </kept>\n"
                             "  <t> a </t>\n</r>";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(indented));
    // The newline and spaces inside empty are whitespace only and are dropped.
    EXPECT_TRUE(doc.selectSingleNode("//empty").childNodes().empty());
    // xml:space keeps the single space as a child.
    EXPECT_EQ(doc.selectSingleNode("//kept").childNodes().size(), 1u);
    // Text that holds a letter keeps its surrounding spaces.
    EXPECT_EQ(doc.selectSingleNode("//t").text(), QStringLiteral(" a "));
    EXPECT_EQ(doc.documentElement().childNodes().size(), 3u);

    XmlDocument preserved;
    preserved.preserveWhiteSpace = true;
    ASSERT_TRUE(preserved.loadXML(indented));
    // With preserveWhiteSpace the indentation inside empty becomes a text child.
    EXPECT_EQ(preserved.selectSingleNode("//empty").childNodes().size(), 1u);
}

// A removed node stays a usable handle outside the tree, and handles keep their document alive
// after the variable is cleared.
TEST(XmlNodeModel, RemovedNodesStayUsableAndLeaveTheTree)
{
    XmlDocument doc = model();
    XmlNode leaf = doc.selectSingleNode("//leaf[@id='a']");
    XmlNode node = leaf.parentNode();
    // a is not a direct child of the document element, so the removal raises.
    EXPECT_THROW(doc.documentElement().removeChild(leaf), AutomationError);

    // Returns the same node, now detached.
    EXPECT_EQ(node.removeChild(leaf), leaf);
    EXPECT_TRUE(leaf.parentNode().isNull());
    EXPECT_FALSE(doc.xml().contains("a.pdf"));
    EXPECT_EQ(ids(doc.selectNodes("//leaf")), QStringList({"b", "c", "d"}));
    // The removed node keeps the declaration of the prefix it uses.
    EXPECT_EQ(leaf.xml(), QStringLiteral("<leaf xmlns:x=\"urn:x\" id=\"a\" x:href=\"a.pdf\"/>"));
    // A second removal raises, since the node no longer has that parent.
    EXPECT_THROW(node.removeChild(leaf), AutomationError);

    // Handles keep the document alive; put the node back at the end.
    doc = XmlDocument();
    // m1 held only m1.1 after the removal, so a goes after it.
    node.appendChild(leaf);
    EXPECT_EQ(ids(node.selectNodes("leaf")), QStringList({"a"}));
    // b, which sits under m1.1, then a at the end of m1, then c under m2 and d under lifecycle.
    EXPECT_EQ(ids(node.ownerDocument().selectNodes("//leaf")), QStringList({"b", "a", "c", "d"}));
    // node is a's parent, so making it a's child would form a loop.
    EXPECT_THROW(leaf.appendChild(node), AutomationError); // a node under its own child
}

// Element, attribute list and entity declarations are children of the document type that cannot be
// removed or moved; the document type itself can.
TEST(XmlNodeModel, DeclarationsStayInTheirDocumentType)
{
    XmlDocument doc;
    doc.validateOnParse = false;
    ASSERT_TRUE(doc.loadXML("<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r id ID #IMPLIED>"
                            "<!ENTITY e \"text\">]><r id=\"a\">&e;</r>"));
    const XmlNode doctype = doc.asNode().firstChild();
    ASSERT_EQ(doctype.nodeType(), NODE_DOCUMENT_TYPE);
    const XmlNodeList declarations = doctype.childNodes();
    // One child per declaration: ELEMENT, ATTLIST and ENTITY.
    ASSERT_EQ(declarations.size(), 3u);
    // The document type's tables still point at its declarations: taking one out would
    // free it twice.
    for (const XmlNode& declaration : declarations) {
        // A copy of the handle, so the const doctype can be used as the parent.
        SCOPED_TRACE(declaration.nodeName().toStdString());
        XmlNode parent = doctype;
        // Both removing and moving a declaration raise, and the checks after the loop show that
        // none left.
        EXPECT_THROW(parent.removeChild(declaration), AutomationError);
        EXPECT_THROW(doc.documentElement().appendChild(declaration), AutomationError);
    }
    EXPECT_EQ(doctype.childNodes().size(), 3u);
    // The entity still gives its text, so its declaration stayed intact.
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("text"));

    // The document type as a whole can go.
    doc.asNode().removeChild(doctype);
    // Only the root remains at the top.
    EXPECT_EQ(doc.asNode().childNodes().size(), 1u);
}

// Copies of nodes and documents change independently of their source.
TEST(XmlNodeModel, ClonesAreIndependentCopies)
{
    XmlDocument doc = model();
    const QString original = doc.xml();
    XmlNode snapshot = doc.selectSingleNode("/mirv/snapshot");

    // A deep copy has no parent but belongs to the same document.
    XmlNode deep = snapshot.cloneNode(true);
    EXPECT_TRUE(deep.parentNode().isNull());
    EXPECT_EQ(deep.ownerDocument(), doc);
    // XPath from a copy searches the copy: "//" does not reach back into the document.
    EXPECT_EQ(ids(deep.selectNodes("//leaf")), QStringList({"a", "b", "c"}));
    // Removes b and c from the copy; the source keeps them.
    for (const XmlNode& leaf : deep.selectNodes("//leaf[@thread]"))
        leaf.parentNode().removeChild(leaf);
    // The first node child of the copy is its m1; renaming it leaves the source's m1 alone.
    deep.selectSingleNode("node").setAttribute("id", "changed");
    EXPECT_EQ(ids(deep.selectNodes("//leaf")), QStringList({"a"}));
    EXPECT_EQ(doc.xml(), original);

    XmlNode shallow = snapshot.selectSingleNode("node").cloneNode(false);
    // A shallow copy keeps the attributes and drops the children.
    EXPECT_EQ(shallow.xml(), QStringLiteral("<node id=\"m1\"/>"));

    XmlDocument copy = doc.cloneDocument();
    // A copied document is a different document, not another handle to the same one.
    EXPECT_FALSE(copy == doc);
    copy.documentElement().removeChild(copy.selectSingleNode("/mirv/lifecycle"));
    copy.selectSingleNode("//leaf").setAttribute("x:href", "new.pdf");
    EXPECT_EQ(doc.xml(), original);
    EXPECT_TRUE(copy.xml().contains("x:href=\"new.pdf\""));
    EXPECT_FALSE(copy.xml().contains("lifecycle"));

    // A copy can be placed in the tree it was made from.
    doc.documentElement().appendChild(deep);
    EXPECT_EQ(ids(doc.selectNodes("//leaf")), QStringList({"a", "b", "c", "d", "a"}));
    // deep belongs to doc, not to the copied document, so it cannot be appended there.
    EXPECT_THROW(copy.documentElement().appendChild(deep), AutomationError);
}

// A copied attribute has no element, so every axis but self finds nothing.
TEST(XmlNodeModel, ACopiedAttributeAnswersQueriesAboutItselfOnly)
{
    const XmlDocument doc = model();
    // The x:href of leaf a, copied with its value "a.pdf".
    const XmlNode copy = doc.selectSingleNode("//leaf[@id='a']/@x:href").cloneNode(true);
    ASSERT_EQ(copy.nodeType(), NODE_ATTRIBUTE);
    EXPECT_TRUE(copy.parentNode().isNull());
    // The context node itself is found.
    EXPECT_EQ(copy.selectSingleNode("."), copy);
    EXPECT_EQ(copy.selectSingleNode("self::node()").nodeValue(), QStringLiteral("a.pdf"));
    // It belongs to no element: there is nothing around it, and "/" is not the document.
    for (const char* expression : {"..", "/", "//node()", "ancestor::node()", "preceding::node()",
                                   "following::node()", "preceding-sibling::node()", "id('a')"}) {
        SCOPED_TRACE(expression);
        // Each of these must come back empty, including "/", which for a detached attribute is not
        // the document.
        EXPECT_TRUE(copy.selectNodes(expression).empty());
    }
}

// The top of the tree a node hangs in.
XmlNode topOf(XmlNode node)
{
    // Climbs parentNode until there is none; for a node still in the tree this ends at the
    // document node.
    while (!node.parentNode().isNull())
        node = node.parentNode();
    return node;
}

// Queries from detached nodes must stay within the detached tree, even where the parser's
// structures still link back into the document.
TEST(XmlNodeModel, QueriesFromNodesOutOfTheTreeNeverReachTheDocument)
{
    XmlDocument doc;
    doc.validateOnParse = false;
    // Entity references stay unexpanded here, so the tree holds reference nodes in both the
    // attribute and the content.
    ASSERT_TRUE(
        doc.loadXML("<!DOCTYPE r [<!ENTITY e \"text\">]><r a=\"&e;\"><b>&e;<c/></b>&e;</r>"));
    XmlNode root = doc.documentElement();
    const XmlNode attribute = root.selectSingleNode("@a");
    // The child of the attribute's value, taken before the value is replaced.
    const XmlNode replacedValue = attribute.firstChild();
    // Replacing the value detaches the old child taken above.
    root.setAttribute("a", "new");
    const XmlNode removed = root.removeChild(root.selectSingleNode("b"));
    // After b is gone, the root's first child is the entity reference before its trailing text.
    const XmlNode removedReference = root.removeChild(root.firstChild());
    // A copy of the attribute handle taken before the value was set.
    const XmlNode copiedAttribute = attribute.cloneNode(true);

    // A replaced value, a removed subtree and its first child, a removed reference and a copied
    // attribute.
    const XmlNode contexts[] = {replacedValue, removed, removed.firstChild(), removedReference,
                                copiedAttribute};
    for (const XmlNode& context : contexts) {
        for (const char* expression :
             {"ancestor::node()", "ancestor-or-self::node()", "preceding::node()",
              "following::node()", "descendant-or-self::node()", "//node()", "/", ".."}) {
            SCOPED_TRACE(context.nodeName().toStdString() + " " + expression);
            // No node found from these contexts may have the document as its top.
            for (const XmlNode& found : context.selectNodes(expression))
                EXPECT_FALSE(topOf(found) == doc.asNode()) << found.xml().toStdString();
        }
    }
}

// An entity whose text holds markup; its parsed content belongs to the declaration, not to the
// tree.
TEST(XmlNodeModel, TheContentOfEntityDeclarationsIsOutOfReach)
{
    XmlDocument doc;
    doc.validateOnParse = false;
    // The entity is referenced twice around t, so its content is reached from the tree in two
    // places.
    ASSERT_TRUE(doc.loadXML("<!DOCTYPE r [<!ENTITY e \"a<b>inside</b>z\">]><r>&e;<t/>&e;</r>"));
    // Each reference expands to "a", "inside" and "z": two of them give "ainsidezainsidez".
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("ainsidezainsidez"));
    const XmlNodeList inTheTree = doc.selectNodes("//node()");
    const XmlNode t = doc.selectSingleNode("//t");
    // XPath's libxml2 walks into the declaration behind an entity reference; what it finds
    // there belongs to the document type and must not be handed out to be moved or freed.
    for (const XmlNode& found : t.selectNodes("preceding::node()"))
        EXPECT_NE(std::find(inTheTree.begin(), inTheTree.end(), found), inTheTree.end())
            << found.xml().toStdString();
    // The declaration shows no children, so nothing behind it can be reached through navigation.
    for (const XmlNode& declaration : doc.asNode().firstChild().childNodes())
        EXPECT_TRUE(declaration.childNodes().empty()) << declaration.xml().toStdString();
}

// Edits and queries in random order, from whatever handles earlier steps gave out. Under the
// sanitizers this finds nodes freed twice or used after a reload; here it only must not crash.
TEST(XmlNodeModel, RandomEditsAndQueriesKeepEveryHandleUsable)
{
    // One text with a DTD, IDs, entities holding markup, CDATA, a comment and a processing
    // instruction; one plain nested model with a namespace.
    const QString texts[] = {
        "<!DOCTYPE r [<!ATTLIST r id ID #IMPLIED><!ATTLIST b id ID #IMPLIED>"
        "<!ENTITY e \"te<b id='k'>x</b>t\"><!ENTITY f \"plain\">]><!--c-->"
        "<r id='a' z='&f;' xmlns:p='urn:p'><b id='q' p:w='1'>&e;<c/></b>tail<![CDATA[cd]]>"
        "<p:d/></r><?pi x?>",
        "<m xmlns:x='urn:x'><s><n id='1'><l id='a' x:h='a.pdf'/><n id='2'><l id='b'/></n></n>"
        "</s><l id='c'/></m>",
    };
    // Axes that lead up, across and down, plus attributes and ID lookups, so found handles come
    // from every part of the tree.
    const char* expressions[] = {".",
                                 "..",
                                 "ancestor::node()",
                                 "preceding::node()",
                                 "//node()",
                                 "//@*",
                                 "/",
                                 "/*",
                                 "node()",
                                 "@*",
                                 "id('a')",
                                 "//l[@id='a']",
                                 "descendant-or-self::node()",
                                 "following-sibling::node()"};
    // Sixty fixed seeds, so any failure repeats exactly.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](auto size) { return random() % size; };
        XmlDocument doc;
        doc.validateOnParse = false;
        // Odd and even seeds alternate between the two texts.
        ASSERT_TRUE(doc.loadXML(texts[seed % 2]));
        // The document node is kept at the front, so there is always a handle to pick.
        std::vector<XmlNode> handles{doc.asNode()};
        for (int step = 0; step < 300; ++step) {
            XmlNode a = handles[pick(handles.size())];
            const XmlNode b = handles[pick(handles.size())];
            // Each step picks two handles from any earlier step and applies one of ten actions;
            // invalid moves such as appending a node under its own child are expected to raise.
            resumeNext([&] {
                // A random choice of action, spread over the ten cases.
                switch (pick(10)) {
                case 0:
                    a.removeChild(b);
                    break;
                case 1:
                    a.appendChild(b);
                    break;
                case 2:
                    // A deep or shallow copy, at random.
                    handles.push_back(a.cloneNode(pick(2) == 0));
                    break;
                case 3:
                    a.setAttribute(pick(2) ? "id" : "p:w", QString::number(pick(5)));
                    break;
                case 4:
                    for (const XmlNode& found :
                         a.selectNodes(expressions[pick(std::size(expressions))]))
                        handles.push_back(found);
                    break;
                case 5:
                    for (const XmlNode& child : a.childNodes())
                        handles.push_back(child);
                    break;
                case 6:
                    (void)(a.xml() + a.text() + a.nodeValue() + a.nodeName());
                    break;
                case 7:
                    // A reload one time in ten of this case, so handles from the old tree keep
                    // being used afterwards.
                    if (pick(10) == 0)
                        doc.loadXML(texts[pick(2)]);
                    break;
                case 8:
                    (void)doc.cloneDocument().xml();
                    break;
                default:
                    // The document node has no parent, so climbing stops there.
                    if (!a.parentNode().isNull())
                        handles.push_back(a.parentNode());
                }
            });
            // Once over 200 handles, 99 are dropped after the document node, which keeps the list
            // bounded and index 0 intact.
            if (handles.size() > 200)
                handles.erase(handles.begin() + 1, handles.begin() + 100);
        }
        // Every surviving handle must still serialize, whatever happened to its tree.
        for (const XmlNode& handle : handles)
            (void)handle.xml();
    }
}

// cloneDocument carries the load switches, not only the tree.
TEST(XmlNodeModel, ACloneLoadsWithTheSameSwitches)
{
    XmlDocument original;
    original.preserveWhiteSpace = true;
    original.setProperty("ProhibitDTD", true);
    ASSERT_TRUE(original.loadXML("<r/>"));

    // Copied from a document that preserves whitespace and prohibits DTDs.
    XmlDocument copy = original.cloneDocument();
    ASSERT_TRUE(copy.loadXML("<r>\n  <a/>\n</r>"));
    // Preserved whitespace gives three children: the newline and indent, a, and the final newline.
    EXPECT_EQ(copy.documentElement().childNodes().size(), 3u);
    // The prohibition came with the copy.
    EXPECT_FALSE(copy.loadXML("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>"));
}

// Handles from an earlier load keep their own tree after a reload, successful or failed.
TEST(XmlNodeModel, ReloadingLeavesEarlierHandlesValid)
{
    XmlDocument doc = model();
    const XmlNode leaf = doc.selectSingleNode("//leaf");
    // Replaces the document's tree; the leaf handle still holds the old one.
    ASSERT_TRUE(doc.loadXML("<other/>"));
    // The old tree is intact, read through the handle.
    EXPECT_EQ(leaf.attributeText("id"), QStringLiteral("a"));
    EXPECT_EQ(ids(leaf.selectNodes("../leaf")), QStringList({"a"}));
    // A failed reload leaves the document empty, not back at its earlier tree.
    EXPECT_FALSE(doc.loadXML("<broken"));
    EXPECT_TRUE(doc.documentElement().isNull());
    // The old leaf's parent is still m1 in the old tree.
    EXPECT_EQ(leaf.parentNode().attributeText("id"), QStringLiteral("m1"));
}

} // namespace
} // namespace rv
