/*
 * Checks the search attributes: how each one describes itself, which operators each bean type
 * offers, and how IsValid judges one of the fixture's documents against a criterion row.
 * makeAttribute turns the local Attr value into a fresh attribute object, so the tables below can
 * name attributes by value. OperatorsByAttributeType fills a new FakeCriteria from each kMatches
 * row and passes it, together with the fixture's list and tree, to IsValid. A missing record, a
 * key absent from the tree or a null tree is expected never to match.
 */
#include "search/SearchAttributes.h"

#include "SearchFixture.h"
#include "search/IExternalCriteriaObject.h"
#include "search/SearchOperation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rv {
namespace {

// Stands in for a criterion row, and each getter returns the field the test set. dropdown starts
// at -1, and the Status rows expect -1 (no choice made) to match nothing.
struct FakeCriteria : IExternalCriteriaObject {
    int operation = 0;
    QString text;
    int dropdown = -1;
    QString date;
    int GetOperationIndex() const override { return operation; }
    QString GetTextBoxValue() const override { return text; }
    int GetDropdownIndex() const override { return dropdown; }
    QString GetDatetimeValue() const override { return date; }
};

enum Attr { Title, Status, Size, Date, Serial, Heading };

// Each Attr value has a case, so nullptr is only reached for a value outside the enum.
std::unique_ptr<IAttrbiuteItem> makeAttribute(Attr attr)
{
    switch (attr) {
    case Title:
        return std::make_unique<SADocumentTitle>();
    case Status:
        return std::make_unique<SADocumentStatus>();
    case Size:
        return std::make_unique<SADocumentSize>();
    case Date:
        return std::make_unique<SASubmissionDate>();
    case Serial:
        return std::make_unique<SASerialNumber>();
    case Heading:
        return std::make_unique<SAModuleHeading>();
    }
    return nullptr;
}

TEST(SearchAttributes, DescribeThemselves)
{
    // The beanType column ties each attribute to GetSearchOperations: Title and Heading (2) get
    // "equal to" and "contain string", Size and Serial (3) get the six orderings, Date (1) gets
    // the same six, and Status (0) gets only "equal to". A dropDown of 0 means an empty collection
    // exists, while -1 means none at all, which only Heading returns.
    const struct {
        Attr attr;
        const char* caption;
        int beanType;
        const char* modelAttribute;
        int dropDown; // -1: none
    } table[] = {{Title, "Document Title", 2, "title", 0},
                 {Status, "Document Status", 0, "variation", 4},
                 {Size, "Document Size", 3, "filesize", 0},
                 {Date, "Submission Date", 1, "submission-date", 0},
                 {Serial, "Serial Number", 3, "serial-number", 0},
                 {Heading, "Module Heading", 2, "module-token", -1}};
    for (const auto& row : table) {
        const auto attribute = makeAttribute(row.attr);
        EXPECT_EQ(attribute->GetAttributeCaption(), row.caption);
        EXPECT_EQ(attribute->GetBeanType(), row.beanType) << row.caption;
        EXPECT_EQ(attribute->GetAttributeValue(), row.modelAttribute);
        const auto dropDown = attribute->GetDropDownCollection();
        // A null collection is counted as -1, so "no collection" and "empty collection" stay
        // distinct.
        EXPECT_EQ(dropDown ? dropDown->Count() : -1, row.dropDown) << row.caption;
    }
    const auto statuses = SADocumentStatus().GetDropDownCollection();
    ASSERT_TRUE(statuses);
    EXPECT_EQ(searchOperationCaptions(*statuses),
              (QStringList{"Current", "Current - Appended", "Replaced", "Deleted"}));
}

// Bean types outside 0 to 3, such as 4 or -1, yield an empty collection rather than an error.
TEST(SearchOperations, ByBeanType)
{
    const QStringList ordering{"equal to",     "greater than",     "lower than",
                               "not equal to", "not greater than", "not lower than"};
    EXPECT_EQ(searchOperationCaptions(GetSearchOperations(0)), QStringList{"equal to"});
    EXPECT_EQ(searchOperationCaptions(GetSearchOperations(1)), ordering);
    EXPECT_EQ(searchOperationCaptions(GetSearchOperations(2)),
              (QStringList{"equal to", "contain string"}));
    EXPECT_EQ(searchOperationCaptions(GetSearchOperations(3)), ordering);
    EXPECT_EQ(GetSearchOperations(4).Count(), 0);
    EXPECT_EQ(GetSearchOperations(-1).Count(), 0);
    const KeyedCollection numberOperations = GetSearchOperations(3);
    // The number operations are told apart only by caption, since each one carries an empty Value.
    for (const auto& entry : numberOperations.entries())
        EXPECT_TRUE(entry.value.value<SearchOperation>().Value().isEmpty());
    const SearchOperation made = NewSearchOperation(QStringLiteral("c"), QStringLiteral("v"));
    EXPECT_EQ(made.caption(), "c");
    EXPECT_EQ(made.Value(), "v");
}

// operation indexes the attribute's operator list, e.g. for Size 0 is "equal to", 3 is "not equal
// to" and 6 lies past the six and never matches. The rows expect Size "1.5" and "2.5" to equal
// L1's size 2 but "3.5" not. Serials compare as numbers: " 3 " is not greater than "0003", and the
// non-numeric "abc" and "x1" read as 0. A non-numeric, empty or huge Size fails outright. Heading
// compares case-sensitively against ancestor captions only, never the document's own title.
struct MatchCase {
    Attr attr;
    int operation;
    const char* value; // text box, or the date for Submission Date
    int dropdown;
    const char* key;
    bool expected;
};

// Operators by attribute type, over the fixture's two documents:
// L1 "Quality Overall Summary", current, size 2, 2020-05-17, serial "0003", under
// Summaries \ Quality Overall; L2 "Cover Letter", another status, size 1500, 2021-01-01,
// serial "x1", at the top of the tree.
const MatchCase kMatches[] = {
    {Title, 0, "quality overall SUMMARY", -1, "L1", true},
    {Title, 0, "quality", -1, "L1", false},
    {Title, 1, "OVERALL sum", -1, "L1", true},
    {Title, 1, "letter", -1, "L1", false},
    {Title, 2, "quality", -1, "L1", false},
    {Status, 0, "", 0, "L1", true},
    {Status, 3, "", 0, "L1", true},
    {Status, 0, "", 1, "L1", false},
    {Status, 0, "", -1, "L1", false},
    {Status, 0, "", 0, "L2", false},
    {Size, 0, "2", -1, "L1", true},
    {Size, 0, "1.5", -1, "L1", true},
    {Size, 0, "2.5", -1, "L1", true},
    {Size, 0, "3.5", -1, "L1", false},
    {Size, 1, "1", -1, "L1", true},
    {Size, 2, "1", -1, "L1", false},
    {Size, 3, "2", -1, "L1", false},
    {Size, 4, "2", -1, "L1", true},
    {Size, 5, "3", -1, "L1", false},
    {Size, 5, "1e3", -1, "L2", true},
    {Size, 3, "abc", -1, "L1", false},
    {Size, 3, "", -1, "L1", false},
    {Size, 3, "99999999999", -1, "L1", false},
    {Size, 6, "2", -1, "L1", false},
    {Date, 0, "2020-05-17", -1, "L1", true},
    {Date, 0, " 2020-05-17 ", -1, "L1", true},
    {Date, 1, "2020-05-16", -1, "L1", true},
    {Date, 2, "2020-05-16", -1, "L1", false},
    {Date, 3, "2020-05-17", -1, "L1", false},
    {Date, 4, "2020-05-17", -1, "L1", true},
    {Date, 5, "2020-05-18", -1, "L1", false},
    {Serial, 4, " 3 ", -1, "L1", true},
    {Serial, 4, "2", -1, "L1", false},
    {Serial, 1, "abc", -1, "L1", true},
    {Serial, 2, "4", -1, "L1", true},
    {Serial, 3, "3", -1, "L1", false},
    {Serial, 5, "3", -1, "L1", true},
    {Serial, 0, "0", -1, "L2", true},
    {Serial, 7, "3", -1, "L1", false},
    {Heading, 0, "Summaries", -1, "L1", true},
    {Heading, 0, "Quality Overall", -1, "L1", true},
    {Heading, 0, "Summ", -1, "L1", false},
    {Heading, 1, "Summ", -1, "L1", true},
    {Heading, 0, "summaries", -1, "L1", false},
    {Heading, 1, "summ", -1, "L1", false},
    {Heading, 0, "Quality Overall Summary", -1, "L1", false},
    {Heading, 0, "Cover Letter", -1, "L2", false},
    {Heading, 1, "", -1, "L2", false},
};

TEST(SearchAttributes, OperatorsByAttributeType)
{
    SearchFixture fixture;
    for (const MatchCase& row : kMatches) {
        FakeCriteria criteria;
        criteria.operation = row.operation;
        criteria.dropdown = row.dropdown;
        (row.attr == Date ? criteria.date : criteria.text) = QString::fromUtf8(row.value);
        // Any key other than "L1" selects L2.
        const DownloadItem* entry = QString::fromLatin1(row.key) == "L1" ? fixture.L1 : fixture.L2;
        // A fresh attribute for each row, so no state carries over between rows.
        EXPECT_EQ(makeAttribute(row.attr)->IsValid(entry, criteria, &fixture.list, &fixture.tree),
                  row.expected)
            << "attribute " << row.attr << ", operator " << row.operation << ", value \""
            << row.value << "\", dropdown " << row.dropdown << ", entry " << row.key;
    }
}

TEST(SearchAttributes, MissingRecordOrTreeNodeNeverMatches)
{
    // A null record fails for every attribute, and Heading also fails for an unknown key ("L9") or
    // a null tree.
    SearchFixture fixture;
    FakeCriteria criteria;
    criteria.text = QStringLiteral("Summaries");
    for (Attr attr : {Title, Status, Size, Date, Serial, Heading})
        EXPECT_FALSE(makeAttribute(attr)->IsValid(nullptr, criteria, &fixture.list, &fixture.tree));
    DownloadItem stray;
    stray.Key = QStringLiteral("L9");
    EXPECT_FALSE(SAModuleHeading().IsValid(&stray, criteria, &fixture.list, &fixture.tree));
    EXPECT_FALSE(SAModuleHeading().IsValid(fixture.L1, criteria, &fixture.list, nullptr));
}

} // namespace
} // namespace rv
