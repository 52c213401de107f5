// Placement and naming rules of one document against the shipped organization file.
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "submission/SequenceLocation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace rv {
namespace {

// One parameterised placement case: the backbone ancestors, where the document lies, the finding
// lines checkFile must log, in order, and its return value.
struct RulesCase {
    const char* name;
    QString ancestors; // opening tags around the leaf, outermost first
    QString relative;  // the document's path below the sequence folder
    QStringList expected;
    bool result;
};

// Builds the matching closing tags in reverse order. For "<a><b x=\"1\">", splitting on '<' gives
// "a>" and "b x=\"1\">"; the text before the first blank, minus '>', gives a and b; prepending
// reverses them, so the result is "</b></a>".
QString closingTags(const QString& openingTags)
{
    QStringList names;
    for (const QString& part : openingTags.split(u'<', Qt::SkipEmptyParts))
        names.prepend(part.section(u' ', 0, 0).remove(u'>'));
    QString closing;
    for (const QString& name : names)
        closing += QStringLiteral("</") + name + u'>';
    return closing;
}

// 60 letters plus ".pdf" make 64 characters, the longest legal file name; the "b" prefix in a case
// below makes it 65.
const QString kLong64 = QString(60, u'a') + QStringLiteral(".pdf");

// A substance named with a blank, as real backbones name them.
const QString kBlankSubstance = QStringLiteral(
    "<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance substance=\"Chenodeoxycholic Acid\" "
    "manufacturer=\"Basaluzzo\"><m3-2-s-1-general-information>");
// The fixed folders below the sequence folder, down to where the substance folder begins.
const QString kSubstances = QStringLiteral("m3/32-body-data/32s-drug-sub/");
// Below the hyphenated substance folder, 231 characters from the sequence number on.
const QString kLongBelowSubstance =
    kSubstances + QStringLiteral("chenodeoxycholic-acid-basaluzzo/32s1-gen-info/") +
    QString(60, u'd') + u'/' + QString(60, u'e') + u'/' + QString(25, u'x') +
    QStringLiteral(".pdf");

// Legal file names have exactly one dot, and upper case is allowed. A blank in an attribute value
// may be dropped or turned into a hyphen in the folder, but the warning shows the expected folder
// with the blank. kLongBelowSubstance comes to 5+29+32+14+151 = 231 characters counted from
// "0000/", one over the limit. "specific" adds the lower-cased country folder, and node-extension
// allows folders below the expected one.
const RulesCase kCases[] = {
    {"legal name in its folder",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/intro-1.pdf",
     {},
     true},
    {"upper-case letters are legal",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/Intro-1.PDF",
     {},
     true},
    {"underscore in the name",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/intro_1.pdf",
     {"ERROR:       The filename \"intro_1.pdf\" contains illegal characters."},
     false},
    {"second dot in the name",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/intro.v1.pdf",
     {"ERROR:       The filename \"intro.v1.pdf\" contains illegal characters."},
     false},
    {"no dot in the name",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/intro",
     {"ERROR:       The filename \"intro\" contains illegal characters."},
     false},
    {"name of 64 characters",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/" + kLong64,
     {},
     true},
    {"name of 65 characters",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/b" + kLong64,
     {"ERROR:       The filename \"b" + kLong64 + "\" is more than 64 characters."},
     false},
    {"wrong folder",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/23-qos/intro.pdf",
     {"WARNING:     File \"app/0000/m2/23-qos/intro.pdf\" should be located in folder "
      "\"app/0000/m2/22-intro/\"."},
     false},
    {"deeper below the expected folder passes",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/part/intro.pdf",
     {},
     true},
    {"underscore in a folder",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/my_part/intro.pdf",
     {"ERROR:       The directory \"my_part\" contains illegal characters."},
     false},
    {"folder of 65 characters",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22-intro/" + QString(65, u'f') + "/intro.pdf",
     {"ERROR:       The directory \"" + QString(65, u'f') + "\" is more than 64 characters."},
     false},
    {"placeholders from the ancestors, in lower case",
     "<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance substance=\"Aspirin\" "
     "manufacturer=\"ACME\"><m3-2-s-1-general-information>",
     "m3/32-body-data/32s-drug-sub/aspirin-acme/32s1-gen-info/nomenclature.pdf",
     {},
     true},
    {"placeholders resolved to another folder",
     "<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance substance=\"Aspirin\" "
     "manufacturer=\"ACME\"><m3-2-s-1-general-information>",
     "m3/32-body-data/32s-drug-sub/other-acme/32s1-gen-info/nomenclature.pdf",
     {"WARNING:     File \"app/0000/m3/32-body-data/32s-drug-sub/other-acme/32s1-gen-info/"
      "nomenclature.pdf\" should be located in folder \"app/0000/m3/32-body-data/32s-drug-sub/"
      "aspirin-acme/32s1-gen-info/\"."},
     false},
    {"attribute value with a blank, folder without it",
     kBlankSubstance,
     kSubstances + "chenodeoxycholicacid-basaluzzo/32s1-gen-info/nomenclature.pdf",
     {},
     true},
    {"attribute value with a blank, folder with a hyphen for it",
     kBlankSubstance,
     kSubstances + "chenodeoxycholic-acid-basaluzzo/32s1-gen-info/nomenclature.pdf",
     {},
     true},
    {"attribute value with a blank, folder of another substance",
     kBlankSubstance,
     kSubstances + "ursodeoxycholic-acid-basaluzzo/32s1-gen-info/nomenclature.pdf",
     {"WARNING:     File \"app/0000/m3/32-body-data/32s-drug-sub/ursodeoxycholic-acid-basaluzzo/"
      "32s1-gen-info/nomenclature.pdf\" should be located in folder \"app/0000/m3/32-body-data/"
      "32s-drug-sub/chenodeoxycholic acid-basaluzzo/32s1-gen-info/\"."},
     false},
    {"attribute value with a blank, folder named with the blank",
     kBlankSubstance,
     kSubstances + "chenodeoxycholic acid-basaluzzo/32s1-gen-info/nomenclature.pdf",
     {"ERROR:       The directory \"chenodeoxycholic acid-basaluzzo\" contains illegal "
      "characters."},
     false},
    {"attribute value with a blank, path measured from the sequence number",
     kBlankSubstance,
     kLongBelowSubstance,
     {"ERROR:       The full submission path \"0000/" + kLongBelowSubstance +
      "\" is more than 230 characters."},
     false},
    {"folder without the hyphens of a legal expected folder",
     "<m2-common-technical-document-summaries><m2-2-introduction>",
     "m2/22intro/intro.pdf",
     {"WARNING:     File \"app/0000/m2/22intro/intro.pdf\" should be located in folder "
      "\"app/0000/m2/22-intro/\"."},
     false},
    {"specific adds the country folder",
     "<m1-eu><m1-2-form><specific country=\"FR\">",
     "m1/eu/12-form/fr/form.pdf",
     {},
     true},
    {"node-extension inside specific keeps the country folder",
     "<m1-eu><m1-0-cover><specific country=\"DE\"><node-extension>",
     "m1/eu/10-cover/de/extra/letter.pdf",
     {},
     true},
    {"node-extension inside node-extension",
     "<m2-common-technical-document-summaries><m2-2-introduction><node-extension>"
     "<node-extension>",
     "m2/22-intro/part/intro.pdf",
     {},
     true},
    {"node-extension inside specific in another country's folder",
     "<m1-eu><m1-0-cover><specific country=\"DE\"><node-extension>",
     "m1/eu/10-cover/letter.pdf",
     {"WARNING:     File \"app/0000/m1/eu/10-cover/letter.pdf\" should be located in folder "
      "\"app/0000/m1/eu/10-cover/de/\"."},
     false},
    {"element the organization file does not know",
     "<m9-unknown>",
     "m9/doc.pdf",
     {"WARNING:     m9-unknown does not exist in " + shippedOrganizationFile() + ".",
      "WARNING:     m9-unknown does not have a folder associated with it in " +
          shippedOrganizationFile() + ".",
      "WARNING:     Could not determine the proper directory for \"m9-unknown\"."},
     false},
};

// gtest calls this to print a case in failure messages and test listings; without it the struct
// would be dumped as raw bytes.
void PrintTo(const RulesCase& c, std::ostream* out)
{
    *out << c.name;
}

// An empty fixture that lets TEST_P run once for each entry in kCases.
class RulesCases : public ::testing::TestWithParam<RulesCase> {};

// Writes the document under sequence folder "0000" with the content "x". It then wraps a single
// leaf in the case's ancestors, so checkFile sees exactly the ancestors the case names. The log is
// read at information level.
TEST_P(RulesCases, FindingsAndResult)
{
    const RulesCase& c = GetParam();
    SubmissionFixture fixture;
    const QString path = fixture.write(QStringLiteral("0000"), c.relative, "x");
    XmlDocument backbone;
    ASSERT_TRUE(
        backbone.loadXML(c.ancestors + QStringLiteral("<leaf/>") + closingTags(c.ancestors)));
    const XmlNode leaf = backbone.selectSingleNode(QStringLiteral("//leaf"));
    RulesHarness harness(MessageHandler::SCORE_INFORMATION);
    const bool result =
        harness.rules.checkFile(path, leaf, SequenceLocation::fromBackbone(fixture.backbone()));
    EXPECT_EQ(findings(logLines(harness.logFile())), c.expected);
    EXPECT_EQ(result, c.result);
}

// Each instance is named after its case through caseName, so a failing row can be told apart by
// its name and not only by its index.
INSTANTIATE_TEST_SUITE_P(Placement, RulesCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

// The measured part runs from the sequence number: 230 characters pass, 231 do not.
TEST(PlacementRules, SubmissionPathLengthLimit)
{
    // For 230, remaining starts at 230-17-4 = 209 and the loop takes three folders of 61 (148, 87,
    // 26), leaving a 26-character name: 17+183+26+4 = 230. For 231 the name gets 27 characters.
    for (int length : {230, 231}) {
        SubmissionFixture fixture;
        // "0000/m2/22-intro/" is 17 characters; folders of 60 fill up the rest.
        QString relative = QStringLiteral("m2/22-intro/");
        // 17 is the length of "0000/m2/22-intro/" and 4 that of ".pdf"; what is left is split
        // between folders and the file name.
        int remaining = length - 17 - 4; // and "x.pdf" minus the x
        while (remaining > 61) {
            relative += QString(60, u'd') + u'/';
            remaining -= 61;
        }
        relative += QString(remaining, u'x') + QStringLiteral(".pdf");
        const QString path = fixture.write(QStringLiteral("0000"), relative, "x");
        XmlDocument backbone;
        ASSERT_TRUE(backbone.loadXML(
            QStringLiteral("<m2-common-technical-document-summaries><m2-2-introduction><leaf/>"
                           "</m2-2-introduction></m2-common-technical-document-summaries>")));
        RulesHarness harness(MessageHandler::SCORE_INFORMATION);
        const bool result =
            harness.rules.checkFile(path, backbone.selectSingleNode(QStringLiteral("//leaf")),
                                    SequenceLocation::fromBackbone(fixture.backbone()));
        // The ASSERT checks the arithmetic above, so a wrong length fails here and not as a
        // puzzling finding.
        const QString measured = QStringLiteral("0000/") + relative;
        ASSERT_EQ(measured.size(), length);
        const QStringList found = findings(logLines(harness.logFile()));
        if (length == 230) {
            EXPECT_TRUE(result);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(result);
            EXPECT_EQ(found, QStringList({"ERROR:       The full submission path \"" + measured +
                                          "\" is more than 230 characters."}));
        }
    }
}

// Leaves of one parent share its expected folder; every leaf still gets its own lines,
// warnings included, and another parent, even of the same name, its own folder.
TEST(PlacementRules, FolderMemoLogsAsSeparateChecksDo)
{
    // The seven leaves in document order: two under unknown-element, two in m2-2-introduction, one
    // inside specific country="de", one directly in m1-0-cover, and one under a second
    // unknown-element.
    SubmissionFixture fixture;
    const SequenceLocation where = SequenceLocation::fromBackbone(fixture.backbone());
    const QString inIntro = fixture.write(QStringLiteral("0000"), "m2/22-intro/a.pdf", "x");
    const QString inCountry = fixture.write(QStringLiteral("0000"), "m1/eu/10-cover/de/b.pdf", "x");
    XmlDocument backbone;
    ASSERT_TRUE(backbone.loadXML(
        QStringLiteral("<ectd><unknown-element><leaf/><leaf/></unknown-element>"
                       "<m2-2-introduction><leaf/><leaf/></m2-2-introduction>"
                       "<m1-0-cover><specific country=\"de\"><leaf/></specific><leaf/></m1-0-cover>"
                       "<unknown-element><leaf/></unknown-element></ectd>")));
    const XmlNodeList leaves = backbone.selectNodes(QStringLiteral("//leaf"));
    ASSERT_EQ(leaves.size(), 7u);
    // The leaf in "specific" names a document in another element's folder.
    const QString paths[] = {inIntro, inIntro, inIntro, inIntro, inIntro, inCountry, inIntro};

    // Both harnesses log at trace level, so every line must match, not just the findings. One
    // harness calls the overload taking std::nullopt and a shared memo, the other the plain
    // overload, and each leaf's result is compared.
    RulesHarness separate(MessageHandler::SCORE_TRACE);
    RulesHarness memoised(MessageHandler::SCORE_TRACE);
    PlacementRules::FolderMemo memo;
    for (std::size_t i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(memoised.rules.checkFile(paths[i], leaves[i], where, std::nullopt, memo),
                  separate.rules.checkFile(paths[i], leaves[i], where))
            << i;
    const QStringList expected = logLines(separate.logFile());
    EXPECT_EQ(logLines(memoised.logFile()), expected);
    // Each of the three unknown leaves logs its own "does not exist" warning: the second leaf of a
    // parent and the second unknown-element parent are still reported.
    EXPECT_EQ(findings(expected).filter(QStringLiteral("unknown-element does not exist")).size(),
              3);
    const auto count = [&](const char* text) {
        return expected.filter(QString::fromUtf8(text)).size();
    };
    // One misplaced document (index 4) and three correct ones (indexes 2, 3 and 5).
    EXPECT_EQ(count("should be located"), 1);
    EXPECT_EQ(count("Directory is correct."), 3);
}

// The m2-2-introduction tag is never closed, so the organization file fails to parse. The log must
// start with the parse error naming the file, then an indented detail line, and end with the
// warning that no folder was found. checkFile then returns false.
TEST(PlacementRules, OrganizationFileThatDoesNotParseIsLoggedOnce)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("file_organization.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<file-organization><m2-2-introduction directory=\"m2\"></file-organization>");
    file.close();
    SubmissionFixture fixture;
    const QString path = fixture.write(QStringLiteral("0000"), "m2/22-intro/a.pdf", "x");
    XmlDocument backbone;
    ASSERT_TRUE(backbone.loadXML(QStringLiteral("<m2-2-introduction><leaf/></m2-2-introduction>")));

    RulesHarness harness(MessageHandler::SCORE_WARNING, broken);
    EXPECT_FALSE(harness.rules.checkFile(path, backbone.selectSingleNode(QStringLiteral("//leaf")),
                                         SequenceLocation::fromBackbone(fixture.backbone())));
    const QStringList lines = logLines(harness.logFile());
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("ERROR:       XML parsing stopped at " + broken + ":"));
    EXPECT_TRUE(lines[1].startsWith("ERROR:           "));
    EXPECT_EQ(lines.last(),
              "WARNING:     Could not determine the proper directory for \"m2-2-introduction\".");
}

// Attribute values are lower-cased and added in parentheses after the title. An element with no
// entry falls back to its own name and logs one warning; the other three titles log nothing.
TEST(PlacementRules, ElementTitlesWithTheirAttributes)
{
    XmlDocument backbone;
    ASSERT_TRUE(backbone.loadXML(QStringLiteral(
        "<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance substance=\"Aspirin\" "
        "manufacturer=\"ACME\"/><m9-unknown/></m3-2-body-of-data></m3-quality>")));
    XmlDocument summaries;
    ASSERT_TRUE(summaries.loadXML(
        QStringLiteral("<m2-7-clinical-summary><m2-7-3-summary-of-clinical-efficacy "
                       "indication=\"Asthma\"/></m2-7-clinical-summary>")));
    RulesHarness harness(MessageHandler::SCORE_WARNING);
    EXPECT_EQ(harness.rules.getElementTitle(
                  backbone.selectSingleNode(QStringLiteral("//m3-2-s-drug-substance"))),
              QStringLiteral("Drug Substance (aspirin, acme)"));
    EXPECT_EQ(harness.rules.getElementTitle(summaries.selectSingleNode(
                  QStringLiteral("//m2-7-3-summary-of-clinical-efficacy"))),
              QStringLiteral("Summary of Clinical Efficacy (asthma)"));
    EXPECT_EQ(
        harness.rules.getElementTitle(backbone.selectSingleNode(QStringLiteral("//m3-quality"))),
        QStringLiteral("Quality"));
    EXPECT_EQ(
        harness.rules.getElementTitle(backbone.selectSingleNode(QStringLiteral("//m9-unknown"))),
        QStringLiteral("m9-unknown"));
    EXPECT_EQ(logLines(harness.logFile()),
              QStringList({"WARNING:     m9-unknown does not have a title associated with it."}));
}

// Headings are shown in the order the organization file keeps: that of the DTDs' content
// models, where the headings below each element are listed in the order they must come.
TEST(PlacementRules, ElementOrderIsTheOrderOfTheDtds)
{
    // The declaration pattern captures an element's name and its content model, and the name
    // pattern picks tokens out of that model.
    RulesHarness harness(MessageHandler::SCORE_WARNING);
    const QRegularExpression declaration(QStringLiteral("<!ELEMENT\\s+(\\S+)\\s+([^>]*)>"));
    const QRegularExpression name(QStringLiteral("%?[A-Za-z][\\w.:-]*"));
    int checked = 0;
    for (const char* dtd : {"ich-ectd-3-2.dtd", "eu-regional.dtd"}) {
        QFile file(QStringLiteral(RV_ECTD_DIR "/") + QLatin1String(dtd));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << dtd;
        QString text = QString::fromUtf8(file.readAll());
        // Comments are removed first so element names inside them are not read as declarations.
        text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                       QRegularExpression::DotMatchesEverythingOption));
        // Within each content model, the children that have a heading must get strictly increasing
        // elementOrder values. Entity references and PCDATA, which the name pattern matches
        // without its '#', are skipped.
        for (const QRegularExpressionMatch& element : declaration.globalMatch(text)) {
            int previous = -1;
            QString previousName;
            for (const QRegularExpressionMatch& child : name.globalMatch(element.captured(2))) {
                const QString childName = child.captured();
                if (childName.startsWith(u'%') || childName == QLatin1String("PCDATA"))
                    continue;
                const int order = harness.rules.elementOrder(childName);
                if (order == std::numeric_limits<int>::max())
                    continue; // leaves, grouping levels and the like: no heading of their own
                EXPECT_LT(previous, order)
                    << element.captured(1).toStdString() << ": the DTD has "
                    << previousName.toStdString() << " before " << childName.toStdString();
                previous = order;
                previousName = childName;
                ++checked;
            }
        }
    }
    // The count guards against the patterns matching nothing, which would let the test pass
    // without checking anything. The last check needs an unknown name to sort after the final
    // known heading of module 5.
    EXPECT_GT(checked, 150);
    EXPECT_LT(harness.rules.elementOrder(QStringLiteral("m5-3-7-case-report-forms-and-individual-"
                                                        "patient-listings")),
              harness.rules.elementOrder(QStringLiteral("m9-unknown")));
}

void addTitlesBelow(PlacementRules& rules, const XmlElementTree::Node& element, QStringList& titles)
{
    titles << rules.getElementTitle(element);
    for (auto child = element.firstChild(); child; child = child.nextSibling())
        addTitlesBelow(rules, child, titles);
}

// The model reads backbones into an element tree, the validator into a document tree: each
// element has the same title in both, with values from the element and from its ancestors.
TEST(PlacementRules, ElementTitlesAlikeFromElementTreeAndDocumentTree)
{
    // The titles show values inherited from ancestors. The entity &amp; is decoded, and the UTF-8
    // "Ä" is lower-cased to "ä". The values follow the title's own order, not the order of the
    // attributes in the element: manufacturer is written last but shown first. Values no element
    // supplies appear as "?name". For pi-doc only xml:lang shows.
    const struct {
        QByteArray backbone;
        QStringList titles; // of every element, in document order
    } rows[] = {
        {"<m3-quality><m3-2-body-of-data>"
         "<m3-2-s-drug-substance substance=\"Aspirin\" manufacturer=\"ACME &amp; Sons\">"
         "<m3-2-s-1-general-information/></m3-2-s-drug-substance>"
         "<m3-2-p-drug-product product-name=\"Pill\" dosageform=\"Tablet\" "
         "manufacturer=\"\xC3\x84rzte\"><m3-2-p-4-control-of-excipients excipient=\"Lactose\"/>"
         "<m3-2-a-1-facilities-and-equipment substance=\"Salt\"/></m3-2-p-drug-product>"
         "<m3-2-a-2-adventitious-agents-safety-evaluation/>"
         "</m3-2-body-of-data></m3-quality>",
         {"Quality", "Body of Data", "Drug Substance (aspirin, acme & sons)", "General Information",
          "Drug Product (\u00e4rzte, pill, tablet)", "Control of Excipients (lactose)",
          "Facilities and Equipment (salt, \u00e4rzte, pill, tablet)",
          "Adventitious Agents Safety Evaluation (?substance, ?manufacturer, ?product-name, "
          "?dosageform)"}},
        {"<m1-eu><m1-3-pi><m1-3-1-spc-label-pl><pi-doc xml:lang=\"fr\" type=\"spc\" "
         "country=\"FR\"/></m1-3-1-spc-label-pl></m1-3-pi></m1-eu>",
         {"Module 1 EU", "Product Information", "SmPC, Labelling and Package Leaflet",
          "SmPC, Labelling and Package Leaflet (fr)"}},
    };
    // Every row reuses one file, so Truncate keeps the shorter second row from leaving bytes of
    // the first behind.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/backbone.xml");
    RulesHarness harness(MessageHandler::SCORE_WARNING);
    for (const auto& row : rows) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.backbone);
        file.close();
        XmlElementTree tree;
        ASSERT_TRUE(tree.load(path));
        QStringList fromTree;
        addTitlesBelow(harness.rules, tree.documentElement(), fromTree);
        XmlDocument document;
        document.validateOnParse = false;
        // The document tree loads the snippet without validation; the element tree reads the same
        // file.
        ASSERT_TRUE(document.load(path));
        QStringList fromDocument;
        for (const XmlNode& element : document.selectNodes(QStringLiteral("//*")))
            fromDocument << harness.rules.getElementTitle(element);
        EXPECT_EQ(fromTree, row.titles);
        EXPECT_EQ(fromDocument, row.titles);
    }
}

// Every element of the ICH and EU folder tables has an entry with a title and the table's
// folder, but for the differences the file's header gives reasons for: entries stop above
// the country folder ("specific" adds it) and above the 1.3.1 language folder, and the novel
// excipients' folder is left to the folder above it.
TEST(PlacementRules, OrganizationFileGivesTheFoldersOfTheFolderTables)
{
    // The two explained entries override the table's folder for their elements. directoryOf gives
    // "(no entry)" for a missing entry, so a missing element fails the comparison with a readable
    // value rather than an empty string.
    XmlDocument organization;
    ASSERT_TRUE(organization.load(shippedOrganizationFile()));
    const QHash<QString, QString> explained = {
        {QStringLiteral("m3-2-a-3-excipients"), QStringLiteral("m3/32-body-data/32a-app")},
        {QStringLiteral("m1-3-1-spc-label-pl"), QStringLiteral("m1/eu/13-pi/131-spclabelpl")},
    };
    const auto directoryOf = [&](const QString& element) {
        const XmlNode entry = organization.selectSingleNode(QStringLiteral("//") + element);
        return entry.isNull() ? QStringLiteral("(no entry)")
                              : entry.attributeText(QStringLiteral("directory"));
    };
    int checked = 0;
    for (const char* table : {"ich-element-folders.tsv", "eu-m1-element-folders.tsv"}) {
        QFile file(QStringLiteral(RV_ECTD_DIR "/") + QLatin1String(table));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table;
        const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // mid(1) skips the header row, and '#' lines are skipped. Each row must have three
        // tab-separated columns, the second being the folder.
        for (const QString& row : rows.mid(1)) {
            if (row.startsWith(u'#'))
                continue;
            const QStringList columns = row.split(u'\t');
            ASSERT_EQ(columns.size(), 3) << row.toStdString();
            const QString& element = columns[0];
            QString expected = explained.value(element, columns[1]);
            // A folder ending in "/?country" (9 characters) loses that suffix, because entries
            // stop above the country folder.
            if (expected.endsWith(QLatin1String("/?country")))
                expected.chop(9);
            EXPECT_EQ(directoryOf(element), expected) << element.toStdString();
            const XmlNode entry = organization.selectSingleNode(QStringLiteral("//") + element);
            if (!entry.isNull()) {
                EXPECT_FALSE(entry.attributeText(QStringLiteral("title")).isEmpty())
                    << element.toStdString();
            }
            ++checked;
        }
    }
    // The total is the number of element rows in the ICH table plus those in the EU table, so a
    // row added to or dropped from either table shows up here.
    EXPECT_EQ(checked, 159 + 33);
    // The documents of 1.3.1 lie in pi-doc, one folder per country; older submissions put
    // product information management data in m1-3-1-pim, in the 1.3.1 folder.
    EXPECT_EQ(directoryOf(QStringLiteral("pi-doc")),
              QStringLiteral("m1/eu/13-pi/131-spclabelpl/?country"));
    EXPECT_EQ(directoryOf(QStringLiteral("m1-3-1-pim")),
              QStringLiteral("m1/eu/13-pi/131-spclabelpl"));
}

// An entry without a directory gives the folder of its "file" attribute; a "file" without
// any folder gives none.
TEST(PlacementRules, FileAttributeGivesTheFolderWhenThereIsNoDirectory)
{
    // m2-2-introduction has an empty directory, so its folder comes from the folder part of its
    // file attribute, m2/22-intro. The file attribute of m2-4-nonclinical-overview has no folder,
    // so no folder can be found.
    QTemporaryDir dir;
    const QString organization = dir.filePath(QStringLiteral("file_organization.xml"));
    QFile file(organization);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<file-organization><m2-2-introduction directory=\"\" "
               "file=\"m2/22-intro/introduction.pdf\"/><m2-4-nonclinical-overview "
               "file=\"overview.pdf\"/></file-organization>");
    file.close();
    const struct {
        const char* element;
        const char* relative;
        QStringList expected;
    } cases[] = {
        {"m2-2-introduction", "m2/22-intro/intro.pdf", {}},
        {"m2-2-introduction",
         "m2/24-nonclin-over/intro.pdf",
         {"WARNING:     File \"app/0000/m2/24-nonclin-over/intro.pdf\" should be located in "
          "folder \"app/0000/m2/22-intro/\"."}},
        {"m2-4-nonclinical-overview",
         "m2/24-nonclin-over/overview.pdf",
         {"WARNING:     Could not determine the proper directory for "
          "\"m2-4-nonclinical-overview\"."}},
    };
    for (const auto& c : cases) {
        SubmissionFixture fixture;
        const QString path =
            fixture.write(QStringLiteral("0000"), QString::fromLatin1(c.relative), "x");
        XmlDocument backbone;
        ASSERT_TRUE(backbone.loadXML(QStringLiteral("<%1><leaf/></%1>").arg(c.element)));
        RulesHarness harness(MessageHandler::SCORE_WARNING, organization);
        const bool result =
            harness.rules.checkFile(path, backbone.selectSingleNode(QStringLiteral("//leaf")),
                                    SequenceLocation::fromBackbone(fixture.backbone()));
        EXPECT_EQ(findings(logLines(harness.logFile())), c.expected) << c.relative;
        // checkFile returns true exactly when the case expects no findings.
        EXPECT_EQ(result, c.expected.isEmpty()) << c.relative;
    }
}

// Names are checked against ASCII letters, digits and hyphens: letters that fold to ASCII
// ones in a case-insensitive match are illegal. Names far too long are too long, never
// taken for illegal because a pattern engine gave up on them.
TEST(PlacementRules, NamesAreCheckedAgainstAsciiOnlyWhateverTheirLength)
{
    // The Kelvin sign and the long s match 'k' and 's' under case-insensitive matching, so they
    // test that names are compared against ASCII only. The 20000-character name tests that an
    // overlong name is reported as too long.
    const QString kelvin = QStringLiteral("\u212A");
    const QString longS = QStringLiteral("\u017F");
    const QString huge(20000, u'a');
    const struct {
        QString relative;
        QStringList mustHave;
        QStringList mustNotHave;
    } cases[] = {
        {"m2/22-intro/" + kelvin + "ey.pdf",
         {"The filename \"" + kelvin + "ey.pdf\" contains illegal characters."},
         {}},
        {"m2/22-intro/" + longS + "ub/intro.pdf",
         {"The directory \"" + longS + "ub\" contains illegal characters."},
         {}},
        {"m2/22-intro/" + huge + ".pdf",
         {"The filename \"" + huge + ".pdf\" is more than 64 characters."},
         {"contains illegal characters"}},
        {"m2/22-intro/" + huge + "/intro.pdf",
         {"The directory \"" + huge + "\" is more than 64 characters."},
         {"contains illegal characters"}},
    };
    for (const auto& c : cases) {
        SubmissionFixture fixture;
        // The path is only built, not written, so the checks run on the path alone. Every case
        // must make checkFile return false.
        const QString path = fixture.sequenceFolder(QStringLiteral("0000")) + u'/' + c.relative;
        XmlDocument backbone;
        ASSERT_TRUE(backbone.loadXML(
            QStringLiteral("<m2-common-technical-document-summaries><m2-2-introduction><leaf/>"
                           "</m2-2-introduction></m2-common-technical-document-summaries>")));
        RulesHarness harness(MessageHandler::SCORE_WARNING);
        EXPECT_FALSE(harness.rules.checkFile(path,
                                             backbone.selectSingleNode(QStringLiteral("//leaf")),
                                             SequenceLocation::fromBackbone(fixture.backbone())));
        const QString found = findings(logLines(harness.logFile())).join(u'\n');
        for (const QString& text : c.mustHave)
            EXPECT_TRUE(found.contains(text)) << found.left(400).toStdString();
        for (const QString& text : c.mustNotHave)
            EXPECT_FALSE(found.contains(text)) << found.left(400).toStdString();
    }
}

} // namespace
} // namespace rv
