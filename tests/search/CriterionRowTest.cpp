/*
 * Tests one search criterion row: which attributes, operators and value control it offers after
 * Load, how choosing an attribute changes them, the validation message for each attribute, how the
 * Enabled property and Reset behave, and how the row narrows a keyed set of candidates against a
 * fixture's list and tree. Each test starts from a freshly loaded row made by the fixture.
 * Enabled, Reset and the validation message are mostly reached by name through the automation
 * dispatch, so they are checked as a script would see them.
 */
#include "search/AOVCriteria.h"

#include "SearchFixture.h"
#include "platform/automation/Dispatch.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace rv {
namespace {

// Collects a combo box's item texts in index order, so a whole list can be compared in one
// expectation.
QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// The value control the row shows: "combo", "text" or "date".
QString shownValue(const AOVCriteria& row)
{
    QStringList shown;
    // A control counts only if it would be visible once the row is shown and is also enabled;
    // isVisibleTo lets this work while the row is not on screen. The names are joined with commas,
    // so two value controls at once give "combo,text" and fail a single-name expectation.
    if (row.pValueCombo()->isVisibleTo(&row) && row.pValueCombo()->isEnabled())
        shown << QStringLiteral("combo");
    if (row.pValueText()->isVisibleTo(&row) && row.pValueText()->isEnabled())
        shown << QStringLiteral("text");
    if (row.pValueDatetime()->isVisibleTo(&row) && row.pValueDatetime()->isEnabled())
        shown << QStringLiteral("date");
    return shown.join(QLatin1Char(','));
}

class CriterionRow : public ::testing::Test {
protected:
    // Load fills the attribute list; a row that is never loaded is tested separately below.
    CriterionRow() { row.Load(); }
    AOVCriteria row;
};

TEST_F(CriterionRow, LoadShowsTheTitleAttributeWithItsOperatorsAndTheTextBox)
{
    EXPECT_EQ(itemsOf(*row.pAttribute()),
              (QStringList{"Document Title", "Document Status", "Document Size", "Submission Date",
                           "Serial Number", "Module Heading"}));
    EXPECT_EQ(row.pAttribute()->currentIndex(), 0);
    EXPECT_EQ(itemsOf(*row.pOperation()), (QStringList{"equal to", "contain string"}));
    EXPECT_EQ(row.GetOperationIndex(), 0);
    EXPECT_EQ(shownValue(row), "text");
    // As tall as its controls at the font in use, whatever the font.
    EXPECT_GE(row.sizeHint().height(), row.pAttribute()->sizeHint().height());
    EXPECT_GE(row.sizeHint().height(), row.pValueText()->sizeHint().height());
}

TEST_F(CriterionRow, ChoosingAnAttributeOffersItsOperatorsAndValueControl)
{
    row.pValueText()->setText(QStringLiteral("kept"));
    // Gives the operator count and value control for each attribute index. For example, 1
    // (Document Status) has one operator and a combo, and 3 (Submission Date) has six operators
    // and a date edit. The last entry returns to 0 to show that the title's two operators come
    // back.
    const struct {
        int attribute;
        int operatorCount;
        const char* shown;
    } table[] = {{1, 1, "combo"}, {2, 6, "text"}, {3, 6, "date"},
                 {4, 6, "text"},  {5, 2, "text"}, {0, 2, "text"}};
    for (const auto& entry : table) {
        // Picking the last operator before each switch makes the next check meaningful; otherwise
        // index 0 could simply be left over.
        row.pOperation()->setCurrentIndex(row.pOperation()->count() - 1);
        row.pAttribute()->setCurrentIndex(entry.attribute);
        EXPECT_EQ(row.pOperation()->count(), entry.operatorCount) << entry.attribute;
        EXPECT_EQ(row.GetOperationIndex(), 0) << "the first operator is chosen again";
        EXPECT_EQ(shownValue(row), entry.shown) << entry.attribute;
        // The text box keeps its text across every switch, even while the combo or date control is
        // shown in its place.
        EXPECT_EQ(row.GetTextBoxValue(), "kept");
    }
    row.pAttribute()->setCurrentIndex(1);
    EXPECT_EQ(itemsOf(*row.pValueCombo()),
              (QStringList{"Current", "Current - Appended", "Replaced", "Deleted"}));
    EXPECT_EQ(row.GetDropdownIndex(), 0);

    // The date reads back as year-month-day with zero padding.
    row.pValueDatetime()->setDate(QDate(2009, 3, 7));
    EXPECT_EQ(row.GetDatetimeValue(), "2009-03-07");
}

TEST_F(CriterionRow, ValidationMessageByAttributeType)
{
    // Empty text is refused for attributes 0, 2 and 5. A single space is not empty, yet for
    // Document Size (2) it fails as not numeric, while " 1.5 " passes. The combo and date
    // attributes 1 and 3 give no message whatever the text box holds.
    const struct {
        int attribute;
        const char* text;
        const char* message;
    } table[] = {{0, "", "The value of this field should be specified"},
                 {0, " ", ""},
                 {0, "abc", ""},
                 {2, "", "The value of this field should be specified"},
                 {2, " ", "Numeric value required"},
                 {2, "12a", "Numeric value required"},
                 {2, " 1.5 ", ""},
                 {4, "0003", ""},
                 {5, "", "The value of this field should be specified"},
                 {1, "", ""},
                 {3, "", ""}};
    for (const auto& entry : table) {
        row.pAttribute()->setCurrentIndex(entry.attribute);
        row.pValueText()->setText(QString::fromLatin1(entry.text));
        EXPECT_EQ(getByName(&row, QStringLiteral("PostValidationMessage")).toString(),
                  entry.message)
            << entry.attribute << " \"" << entry.text << "\"";
    }
}

TEST_F(CriterionRow, EnabledSetsEveryControlAndTheTabStop)
{
    // The row is never a stop of its own: Tab reaches its enabled controls only.
    const auto enabledControls = [&] {
        QStringList names;
        // Only direct children are listed, so the parts inside the combos and the date edit are
        // not counted; the order follows the row's children.
        for (QWidget* control : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isEnabled())
                names << control->objectName();
        return names;
    };
    setByName(&row, QStringLiteral("Enabled"), false);
    EXPECT_FALSE(getByName(&row, QStringLiteral("Enabled")).toBool());
    EXPECT_EQ(enabledControls(), QStringList());
    EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(row.isEnabled()) << "the row itself stays enabled";
    // Resetting or choosing another attribute leaves a row that is off wholly off.
    for (const int attribute : {1, 3, 2}) {
        row.pAttribute()->setCurrentIndex(attribute);
        callByName(&row, QStringLiteral("Reset"));
        EXPECT_EQ(enabledControls(), QStringList()) << attribute;
    }

    setByName(&row, QStringLiteral("Enabled"), true);
    EXPECT_TRUE(getByName(&row, QStringLiteral("Enabled")).toBool());
    // Once the row is on again, only the current attribute's value control is enabled: the text
    // box for the title, then the combo after choosing attribute 1.
    EXPECT_EQ(enabledControls(), (QStringList{"pAttribute", "pOperation", "pValueText"}));
    EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
    row.pAttribute()->setCurrentIndex(1);
    EXPECT_EQ(enabledControls(), (QStringList{"pAttribute", "pOperation", "pValueCombo"}));
}

TEST_F(CriterionRow, ResetEmptiesTheTextAndReturnsToTheFirstAttributeAndOperator)
{
    // The date attribute 3 is used as well as the title attribute 0, so Reset must restore both
    // the value control and the operator list to the title's.
    for (int attribute : {3, 0}) {
        row.pAttribute()->setCurrentIndex(attribute);
        row.pOperation()->setCurrentIndex(1);
        row.pValueText()->setText(QStringLiteral("x"));
        callByName(&row, QStringLiteral("Reset"));
        EXPECT_EQ(row.pAttribute()->currentIndex(), 0);
        EXPECT_EQ(row.GetOperationIndex(), 0) << "from attribute " << attribute;
        EXPECT_EQ(row.GetTextBoxValue(), "");
        EXPECT_EQ(shownValue(row), "text");
    }
}

TEST_F(CriterionRow, ResultSetKeepsOnlyCandidatesThatSatisfyTheRow)
{
    SearchFixture fixture;
    // "LETTER" in capitals, matched by contain string.
    row.pOperation()->setCurrentIndex(1); // Document Title contain string
    row.pValueText()->setText(QStringLiteral("LETTER"));
    KeyedCollection keys;
    for (const char* key : {"L1", "L2", "L3", "L7"})
        keys.Add(QString::fromLatin1(key), QString::fromLatin1(key));

    // GetResultsetFrom removes the failing candidates from the collection it is given and returns
    // that same collection.
    KeyedCollection& result = row.GetResultsetFrom(&fixture.list, &fixture.tree, keys);

    EXPECT_EQ(&result, &keys) << "the candidates are narrowed in place";
    QStringList left;
    for (const auto& entry : keys.entries())
        left << entry.key;
    // L1 does not match, L3 has no record; L7 is not in the list and stays.
    EXPECT_EQ(left, (QStringList{"L2", "L7"}));

    KeyedCollection partial;
    partial.Add(QStringLiteral("L2"), QStringLiteral("L2"));
    row.GetResultsetFrom(&fixture.list, &fixture.tree, partial);
    EXPECT_EQ(partial.Count(), 1)
        << "keys of failing entries that are not candidates are passed over";
}

TEST_F(CriterionRow, RowWithoutAttributesLeavesNoCandidate)
{
    SearchFixture fixture;
    // This row was never loaded, so no attribute is chosen: it removes every candidate and reports
    // no validation message.
    AOVCriteria unloaded;
    KeyedCollection keys;
    keys.Add(QStringLiteral("L1"), QStringLiteral("L1"));
    unloaded.GetResultsetFrom(&fixture.list, &fixture.tree, keys);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(unloaded.PostValidationMessage(), "");
}

} // namespace
} // namespace rv
