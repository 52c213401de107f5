// The entry record: keys and parent keys, the document fields, icon keys and tooltips.
#include "listitems/CreateDownloadItem.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// The model holds a module with capital and lower-case sequence headings, a folder without a
// token, a document with every attribute, a bare document and one with a size that is not a
// number.
const char* const kModel = R"(<mirv>
  <snapshot>
    <node id="m1" top="m1" title="Module 1" token="m1#45;admin">
      <node id="R1" top="m1" title="Sequence heading" token="0001">
        <node id="h1" top="m1" title="Under R1" token=""/>
        <leaf id="d1" top="m1" title="Leaf under R1" href="a/b.pdf"/>
      </node>
      <node id="r1" top="m1" title="Lower heading" token="">
        <node id="h2" top="m1" title="Under r1" token=""/>
      </node>
      <node id="R12" top="m1" title="Capital" token=""/>
      <node id="r12" top="m1" title="Lower" token=""/>
      <node id="broken" top="m1" title="No token"/>
      <leaf id="0042" ID="ctd-7" top="m1" title="Cover Letter" href="m1/cover.PDF"
            variation="current" operation="replace" filesize="1234" serial-number="S-9"
            submission-date="2024-01-02" application-version="3.2"/>
      <leaf id="bare" title="Bare"/>
      <leaf id="odd" title="Odd size" href="m1/odd.pdf" filesize="large" operation="new"/>
    </node>
  </snapshot>
</mirv>)";

// Each test gets a fresh copy of the model; at() reports a missed XPath without stopping the test
// and returns the null node.
class DownloadItemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kModel))); }
    XmlNode at(const QString& xpath) const
    {
        XmlNode node = doc.selectSingleNode(xpath);
        EXPECT_FALSE(node.isNull()) << xpath.toStdString();
        return node;
    }
    XmlDocument doc;
};

TEST_F(DownloadItemTest, KeysAndParentKeysFollowTheTopHeadingRules)
{
    // The marker for no parent, which several cases expect.
    const QString none = noParentMarker();
    struct Case {
        const char* xpath;
        bool revisions;
        QString key;
        QString parent;
    } cases[] = {
        {"//node[@id='m1']", false, "Fm1", none},    // parent is snapshot, not a node
        {"//node[@id='R12']", false, "R12", "Fm1"},  // capital R keeps the id as the key
        {"//node[@id='r12']", false, "Fr12", "Fm1"}, // lower r is an ordinary key
        {"//node[@id='h1']", false, "Fh1", none},    // under a top heading: a root
        {"//node[@id='h1']", true, "Fh1", "R1"},     // the Revisions band keeps the heading
        {"//node[@id='h2']", false, "Fh2", none},    // "r" counts as a top heading too
        {"//node[@id='h2']", true, "Fh2", "Fr1"},    //
        {"//leaf[@id='d1']", false, "Ld1", "FR1"},   // documents never follow the R rule
        {"//leaf[@id='d1']", true, "Ld1", "FR1"},    //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xpath) + (c.revisions ? " revisions" : ""));
        // The second argument picks the Revisions band's parent rules.
        const auto item = CreateDownloadItem(at(QString::fromLatin1(c.xpath)), c.revisions);
        EXPECT_EQ(item->GetKey(), c.key);
        EXPECT_EQ(item->GetParentKey(), c.parent);
        // Parent key and parent id agree in every case.
        EXPECT_EQ(item->GetParentId(), c.parent);
    }
    // The marker itself is pinned: one character whose code is zero.
    EXPECT_EQ(none.size(), 1);
    EXPECT_EQ(none.at(0).unicode(), 0);
}

// Each attribute of the full document lands in its own field; the upper-case ID attribute gives
// the CTD id, apart from id.
TEST_F(DownloadItemTest, DocumentRecordHoldsEveryField)
{
    const XmlNode leaf = at("//leaf[@id='0042']");
    const auto item = CreateDownloadItem(leaf, false);
    EXPECT_EQ(item->Title, "Cover Letter");
    EXPECT_EQ(item->GetKey(), "L0042");
    EXPECT_EQ(item->GetParentId(), "Fm1");
    EXPECT_EQ(item->GetSize(), Currency::fromUnits(1234));
    // 1234 is padded with sixteen zeros to twenty digits.
    EXPECT_EQ(item->GetStringSize(), "00000000000000001234");
    EXPECT_EQ(item->GetHref(), "m1/cover.PDF");
    EXPECT_EQ(item->GetVariation(), "current");
    EXPECT_EQ(item->SubmissionDate, "2024-01-02");
    EXPECT_EQ(item->SerialNumber, "S-9");
    EXPECT_EQ(item->GetApplicationVersion(), "3.2");
    EXPECT_EQ(item->GetTopId(), "m1");
    EXPECT_EQ(item->GetThreadId(), "replace"); // the operation, not the thread
    EXPECT_EQ(item->GetCTDID(), "ctd-7");
    EXPECT_EQ(item->GetXmlNode(), leaf);
}

TEST_F(DownloadItemTest, DocumentWithoutAttributesKeepsEmptyFields)
{
    const XmlNode leaf = at("//leaf[@id='bare']");
    const auto item = CreateDownloadItem(leaf, false);
    EXPECT_EQ(item->GetKey(), "Lbare");
    // With no filesize, the size is the default Currency and its text is twenty zeros.
    EXPECT_EQ(item->GetSize(), Currency{});
    EXPECT_EQ(item->GetStringSize(), QString(20, u'0'));
    EXPECT_TRUE(item->GetHref().isEmpty());
    EXPECT_TRUE(item->GetTopId().isEmpty());
    EXPECT_EQ(item->GetXmlNode(), leaf);
}

// One filling reads many documents with what it keeps between them: each record still
// holds only its own document's fields and folder.
TEST_F(DownloadItemTest, DocumentsReadInOneFillingKeepTheirOwnFields)
{
    // One DocumentReading is shared across the calls. Reading the bare document after d1, and 0042
    // after the bare one, checks that no field carries over from the document read before.
    DocumentReading reading;
    const auto first = CreateDownloadItem(at("//leaf[@id='0042']"), false, &reading);
    const auto under = CreateDownloadItem(at("//leaf[@id='d1']"), false, &reading);
    const auto bare = CreateDownloadItem(at("//leaf[@id='bare']"), false, &reading);
    const auto again = CreateDownloadItem(at("//leaf[@id='0042']"), false, &reading);
    // The parent is FR1 even though the document read just before had Fm1.
    EXPECT_EQ(under->GetParentId(), "FR1");
    EXPECT_EQ(under->GetTopId(), "m1");
    EXPECT_TRUE(under->GetVariation().isEmpty());
    EXPECT_EQ(bare->GetParentId(), "Fm1");
    EXPECT_TRUE(bare->GetHref().isEmpty());
    EXPECT_TRUE(bare->GetTopId().isEmpty());
    EXPECT_TRUE(bare->SubmissionDate.isEmpty());
    EXPECT_EQ(bare->GetStringSize(), QString(20, u'0'));
    for (const auto& item : {first, again}) {
        EXPECT_EQ(item->GetParentId(), "Fm1");
        EXPECT_EQ(item->GetVariation(), "current");
        EXPECT_EQ(item->SubmissionDate, "2024-01-02");
        EXPECT_EQ(item->GetStringSize(), "00000000000000001234");
    }
}

// A negative size puts its sign before the twenty digits, giving 21 characters; the largest case
// has 15 digits and gets five leading zeros.
TEST(DownloadItemSize, SizeTextIsZeroPaddedToTwentyDigits)
{
    const struct {
        const char* filesize;
        const char* text;
    } cases[] = {
        {"0", "00000000000000000000"},
        {"7", "00000000000000000007"},
        {"1234567890", "00000000001234567890"},
        {"-5", "-00000000000000000005"},
        {"2.5", "00000000000000000002"}, // whole units, half to even
        {"922337203685477", "00000922337203685477"},
        {"-922337203685477", "-00000922337203685477"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        // Each case has its own one-document model, with the leaf under a folder so that it has a
        // parent.
        ASSERT_TRUE(doc.loadXML(QStringLiteral("<n id=\"f\"><leaf id=\"d\" filesize=\"%1\"/></n>")
                                    .arg(QLatin1String(c.filesize))));
        const auto item = CreateDownloadItem(doc.selectSingleNode("//leaf"), false);
        EXPECT_EQ(item->GetStringSize(), QString::fromLatin1(c.text)) << c.filesize;
    }
}

// A size that will not read as a number turns into zero, while the other fields are still filled.
TEST_F(DownloadItemTest, DocumentWithAnUnreadableSizeKeepsTheOtherFields)
{
    const auto item = CreateDownloadItem(at("//leaf[@id='odd']"), false);
    EXPECT_EQ(item->GetSize(), Currency{});
    EXPECT_EQ(item->GetStringSize(), QString(20, u'0'));
    EXPECT_EQ(item->GetTitle(), "Odd size");
    EXPECT_EQ(item->GetHref(), "m1/odd.pdf");
    EXPECT_EQ(item->GetThreadId(), "new");
}

// A folder without a token raises ErrObjectNotSet; reaching FAIL means nothing was raised.
TEST_F(DownloadItemTest, FolderWithoutAnAttributeRaises)
{
    try {
        CreateDownloadItem(at("//node[@id='broken']"), false);
        FAIL() << "a folder without token was built";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), ErrObjectNotSet);
    }
}

// The key is the extension, matched without regard to case (pdf, xml, xpt and mol; anything else
// is oth), then the status. current becomes modified when the flag is set and the operation is not
// new in any case, replaced stays, and any other variation, including Current or an empty one,
// gives deleted.
TEST_F(DownloadItemTest, ImageKeyByExtensionStatusAndSnapShotFlag)
{
    struct Case {
        const char* href;
        const char* variation;
        const char* operation;
        bool flag;
        const char* key;
    } cases[] = {
        {"a/x.PDF", "current", "replace", false, "pdf-current"},
        {"a/x.pdf", "current", "replace", true, "pdf-modified"},
        {"a/x.pdf", "current", "NEW", true, "pdf-current"},
        {"a/x.doc", "replaced", "new", false, "oth-replaced"},
        {"a/x.xml", "no longer relevant to the review", "new", false, "xml-deleted"},
        {"a/x.xpt", "", "new", false, "xpt-deleted"},
        {"a/x.mol", "current", "append", true, "mol-modified"},
        {"a/x.pdf", "current - appended", "append", true, "pdf-modified - appended"},
        {"df", "current", "new", false, "oth-current"},
        {"a/x.p\xef\xbd\x84"
         "f",
         "current", "new", false, "oth-current"},
        {"a/x.pdf", "Current", "new", false, "pdf-deleted"},
        {"a/x.pdf", "current", "news", true, "pdf-modified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.href) + " " + c.variation + " " + c.operation);
        DownloadItem item;
        // The fields are set directly, with no XML behind the record.
        item.Href = QString::fromUtf8(c.href);
        item.Variation = QString::fromLatin1(c.variation);
        item.Operation = QString::fromLatin1(c.operation);
        EXPECT_EQ(item.GetImageIndex(c.flag), QString::fromLatin1(c.key));
    }
}

// Document tooltips join their fields with commas. A folder under a heading uses the same fields
// with line breaks, empty and with size zero, and a module shows its token text.
TEST_F(DownloadItemTest, TooltipTexts)
{
    const auto leaf = CreateDownloadItem(at("//leaf[@id='0042']"), false);
    // The expected size goes through groupedNumberText, so the digit grouping matches whatever the
    // tooltip uses.
    const QString size = groupedNumberText(1234);
    EXPECT_EQ(leaf->GetToolTip(), "Serial Number: S-9, Submission Date: 2024-01-02, Status: "
                                  "current, Size: " +
                                      size);

    const auto module = CreateDownloadItem(at("//node[@id='m1']"), false);
    EXPECT_EQ(module->GetToolTipText(), "m1-admin");

    const auto heading = CreateDownloadItem(at("//node[@id='h1']"), false);
    EXPECT_EQ(heading->GetToolTipText(),
              "Serial Number: \r\n Submission Date: \r\n Status: , Size: " + groupedNumberText(0));
}

// Members reached by name through callByName give the same values as the direct calls.
TEST_F(DownloadItemTest, DialogMembersAnswerByName)
{
    const auto item = CreateDownloadItem(at("//leaf[@id='0042']"), false);
    EXPECT_EQ(callByName(item.get(), "GetSize").value<Currency>(), Currency::fromUnits(1234));
    EXPECT_EQ(callByName(item.get(), "GetHref").toString(), "m1/cover.PDF");
    EXPECT_EQ(callByName(item.get(), "GetStringSize").toString(), "00000000000000001234");
}

} // namespace
} // namespace rv
