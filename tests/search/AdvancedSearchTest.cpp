/*
 * Drives the search list's advanced search end to end through scripted modal dialogs, and tests
 * the advanced dialog on its own. The AdvancedSearch fixture registers one handler for the basic
 * dialog, which presses Advanced Search, and one for the advanced dialog, which runs a test
 * action. ShowSearchWindow then opens those dialogs and returns whether the search counted as
 * done. fill, titleContains and choose turn an AdvancedInput into module checks, criteria rows and
 * and/or toggles. The AdvancedSearchDialog tests use a bare form to check which rows and toggles
 * are enabled, what Reset does and which warning Search shows.
 */
#include "SearchListFixture.h"
#include "TipPlacement.h"

#include "platform/automation/AutomationError.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"
#include "search/AOVCriteria.h"
#include "search/ToggleAndOr.h"
#include "search/WarningTip.h"
#include "search/frmAdvancedSearch.h"
#include "search/frmBasicSearch.h"
#include "support/ScriptedModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rv::testing {
namespace {

// A "Document Title contain string" criterion on a row.
void titleContains(AOVCriteria& row, const QString& text)
{
    // The attribute and operation are picked by combo index, not by text, so reordering either
    // combo changes what every title row tests.
    row.pAttribute()->setCurrentIndex(0);
    row.pOperation()->setCurrentIndex(1);
    row.pValueText()->setText(text);
}

// Chooses "and" (1) or "or" (2) on a toggle, as a click on its button.
void choose(ToggleAndOr& toggle, int position)
{
    // Choosing the position a toggle already holds clears it, and that closes the rows after it;
    // TogglesOpenTheNextRowAndClosingOneClosesAllAfterIt shows this with toggle 2.
    toggle.button(position)->trigger();
}

// Criteria as the user enters them: title words joined by "and"/"or".
struct AdvancedInput {
    QStringList titles{};
    // Holds one entry fewer than titles; any value other than "and" is taken as "or".
    QStringList joins{}; // "and" or "or" between titles i and i + 1
    // By default every module is checked, which makes elements of other lifecycle nodes candidates
    // too.
    QList<int> modules{1, 2, 3, 4, 5};
};

// Modules are cleared first so that only the listed ones stay checked. Toggle i - 1 is set before
// row i is filled because a row becomes active only once the toggle before it is set. For titles
// {"a", "b"} with joins {"or"}, toggle 0 takes position 2 and then row 1 gets "b".
void fill(frmAdvancedSearch& form, const AdvancedInput& input)
{
    form.ClearAllModules();
    for (int i : input.modules)
        form.chkModule(i)->setChecked(true);
    for (int i = 0; i < input.titles.size(); ++i) {
        if (i > 0)
            choose(*form.Toggle(i - 1), input.joins.at(i - 1) == "and" ? 1 : 2);
        titleContains(*form.AOVCriterias(i), input.titles.at(i));
    }
}

class AdvancedSearch : public SearchListTest {
protected:
    // From the basic dialog's "Advanced Search" to the advanced dialog, where action runs.
    void advancedDialog(std::function<void(frmAdvancedSearch& form)> action)
    {
        // Pressing Advanced Search must hide the basic dialog before the advanced one is handled.
        driver.onModal(
            [](QDialog& dialog) {
                static_cast<frmBasicSearch&>(dialog).cmAdvancedSearch()->click();
                EXPECT_FALSE(dialog.isVisible()) << "the advanced dialog replaces the basic one";
            },
            QStringLiteral("frmBasicSearch"));
        // The action is captured by value because the handler runs later, when ShowSearchWindow
        // opens the dialog.
        driver.onModal(
            [action](QDialog& dialog) { action(static_cast<frmAdvancedSearch&>(dialog)); },
            QStringLiteral("frmAdvancedSearch"));
    }

    // A search with the given criteria.
    bool search(const AdvancedInput& input)
    {
        // Capturing input by reference works because ShowSearchWindow, which runs this handler, is
        // called before search returns.
        advancedDialog([&input](frmAdvancedSearch& form) {
            fill(form, input);
            form.cmSearch()->click();
        });
        return list().ShowSearchWindow();
    }

    ScriptedModalDriver driver;
};

TEST_F(AdvancedSearch, CombinesTheRowsStrictlyFromLeftToRight)
{
    // Rows are combined strictly from left to right. For example, "cover" or "summary" and
    // "quality" is read as (cover or summary) and quality, which leaves only the Quality Overall
    // Summary.
    const struct {
        AdvancedInput input;
        QStringList entries;
    } table[] = {
        // All five modules: elements of other lifecycle nodes are candidates too.
        {{{"cover"}}, {"Cover Letter", "Cover elsewhere"}},
        {{{"cover"}, {}, {1, 3}}, {"Cover Letter"}},
        // (cover or summary) and quality, not cover or (summary and quality).
        {{{"cover", "summary", "quality"}, {"or", "and"}}, {"Quality   Overall Summary"}},
        {{{"quality", "cover", "letter"}, {"and", "or"}}, {"Cover Letter"}},
        {{{"cover", "letter"}, {"or"}}, {"Cover Letter", "Cover elsewhere"}},
        {{{"cover", "elsewhere"}, {"and"}}, {"Cover elsewhere"}},
        {{{"nothing"}}, {}},
    };
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.input.titles.join(',').toStdString());
        // Reset on every row so that each search must expand the band exactly once.
        band.expands = 0;
        // A phrase left by an earlier search must be cleared, because an advanced search has no
        // phrase.
        list().setLastSearchPhrase(QStringLiteral("older"));
        EXPECT_TRUE(search(entry.input));
        EXPECT_EQ(entryTexts(), entry.entries);
        EXPECT_EQ(band.expands, 1);
        EXPECT_EQ(list().lastSearchPhrase(), "");
        EXPECT_TRUE(list().theList()->isVisibleTo(&list()));
    }
}

TEST_F(AdvancedSearch, DocumentsWhoseIdsDifferOnlyInCaseAreBothFound)
{
    // The clone's id differs from c1 only in case, and both documents must be listed, so ids are
    // compared with case kept.
    XmlNode twin = doc.selectSingleNode("//leaf[@id='c1']").cloneNode(true);
    twin.setAttribute("id", "C1");
    twin.setAttribute("title", "Drug Substance twin");
    doc.selectSingleNode("//node[@id='n3']").appendChild(twin);
    EXPECT_TRUE(search({{"substance"}}));
    EXPECT_EQ(entryTexts(), (QStringList{"Drug Substance", "Drug Substance twin"}));
}

TEST_F(AdvancedSearch, ModuleHeadingRowsJudgeEntriesWhereTheTreeShowsThem)
{
    // "Module Heading contain string Quality" or "Document Title contain string cover".
    advancedDialog([](frmAdvancedSearch& form) {
        AOVCriteria& heading = *form.AOVCriterias(0);
        // Index 5 is the Module Heading attribute. This row is joined by "or" to a title row.
        heading.pAttribute()->setCurrentIndex(5);
        heading.pOperation()->setCurrentIndex(1);
        heading.pValueText()->setText(QStringLiteral("Quality"));
        choose(*form.Toggle(0), 2);
        titleContains(*form.AOVCriterias(1), QStringLiteral("cover"));
        form.cmSearch()->click();
    });
    EXPECT_TRUE(list().ShowSearchWindow());
    EXPECT_EQ(entryTexts(),
              (QStringList{"Cover Letter", "Quality   Overall Summary", "Cover elsewhere"}));
    QStringList folders;
    // Keys that start with 'L' are leaves; every other node is a folder, including "Other".
    for (const KeyedTreeNode* node : list().theTree()->allNodes()) {
        if (!node->key().startsWith(u'L'))
            folders << node->text();
    }
    EXPECT_EQ(folders, (QStringList{"Module 1", "Module 2", "Quality Overall", "Other"}));
}

// Rows that look at the tree make the search list every candidate and remove the others;
// other rows list only the documents that satisfy them. Both end with the same views.
TEST_F(AdvancedSearch, ListingOnlyWhatSatisfiesEndsAsListingAllAndRemovingTheRest)
{
    // Captures the list texts together with each tree node's key and text, so that both views are
    // compared.
    const auto views = [this] {
        QStringList shown = entryTexts();
        for (const KeyedTreeNode* node : list().theTree()->allNodes())
            shown << node->key() + u'=' + node->text();
        return shown;
    };
    // "o" matches many titles and "nothing" matches none, so the two search paths are compared at
    // both extremes.
    for (const char* phrase : {"cover", "summary", "o", "nothing"}) {
        SCOPED_TRACE(phrase);
        ASSERT_TRUE(search({{QString::fromLatin1(phrase)}}));
        const QStringList byRecord = views();
        // The same title row, or a heading that no document stands under.
        advancedDialog([phrase](frmAdvancedSearch& form) {
            titleContains(*form.AOVCriterias(0), QString::fromLatin1(phrase));
            // The heading row is joined by "or" and matches no document, so it adds nothing. It
            // only forces the list-everything-then-remove path.
            choose(*form.Toggle(0), 2);
            AOVCriteria& heading = *form.AOVCriterias(1);
            heading.pAttribute()->setCurrentIndex(5);
            heading.pValueText()->setText(QStringLiteral("No such heading"));
            form.cmSearch()->click();
        });
        ASSERT_TRUE(list().ShowSearchWindow());
        EXPECT_EQ(views(), byRecord);
    }
}

// A band whose bar can let it go, as the bar's Dispose does.
class ReleasableBand : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* owner MEMBER owner)
public:
    // The owner property is a plain MEMBER. Setting it to null, as at 203, is how the band is
    // released. The list is a child of the band.
    explicit ReleasableBand(QObject* bar) : owner(bar), list(new MIRVVList(this)) {}
    QObject* owner;
    MIRVVList* list;
};

// Once its bar has let its band go, a list cannot tell which band it is in: the search
// fails.
TEST_F(AdvancedSearch, AFailedSearchLeavesTheListAsItWasAndCountsAsNotDone)
{
    ReleasableBand released(&bar);
    MIRVVList& orphan = *released.list;
    orphan.TimerSelection()->stop();
    // Builds a state to compare afterwards: two entries, the tree view, an expanded folder, a
    // selected leaf, a status text and a phrase.
    orphan.Mirv(QVariant::fromValue(doc.documentElement()));
    orphan.Append(QStringLiteral("//leaf[@id=\"c1\"]"));
    orphan.Append(QStringLiteral("//leaf[@id=\"b1\"]"));
    orphan.SwitchToTreeView();
    orphan.theTree()->node(QStringLiteral("Fh21"))->setExpanded(true);
    orphan.theTree()->setSelectedNode(orphan.theTree()->node(QStringLiteral("Lb1")));
    orphan.CalculateStatusString();
    const QString status = orphan.Status()->text();
    orphan.setLastSearchPhrase(QStringLiteral("older"));
    released.owner = nullptr;

    advancedDialog([](frmAdvancedSearch& form) {
        titleContains(*form.AOVCriterias(0), QStringLiteral("cover"));
        form.cmSearch()->click();
        // The dialog closes even though the search then fails.
        EXPECT_FALSE(form.isVisible()) << "the dialog is unloaded";
    });
    EXPECT_FALSE(orphan.ShowSearchWindow());

    QStringList entries;
    for (int i = 0; i < orphan.theList()->itemCount(); ++i)
        entries << orphan.theList()->itemByIndex(i)->text();
    EXPECT_EQ(entries, (QStringList{"Drug Substance", "Quality   Overall Summary"}));
    QStringList nodes;
    for (const KeyedTreeNode* node : orphan.theTree()->allNodes())
        nodes << node->key();
    // Folder keys start with 'F' and leaf keys with 'L'. The original order must survive the
    // failed search.
    EXPECT_EQ(nodes, (QStringList{"Fn3", "Lc1", "Fn2", "Fh21", "Lb1"}));
    EXPECT_TRUE(orphan.theTree()->node(QStringLiteral("Fh21"))->isExpanded());
    EXPECT_EQ(orphan.theTree()->selectedNode(), orphan.theTree()->node(QStringLiteral("Lb1")));
    EXPECT_TRUE(orphan.NodeExists(QStringLiteral("Lc1")));
    EXPECT_TRUE(orphan.theList()->contains(QStringLiteral("Lb1")));
    EXPECT_TRUE(orphan.theTree()->isVisibleTo(&orphan));
    EXPECT_EQ(orphan.Status()->text(), status);
    EXPECT_EQ(orphan.lastSearchPhrase(), "older");

    // Called directly, the search passes its failure on.
    frmAdvancedSearch form;
    titleContains(*form.AOVCriterias(0), QStringLiteral("cover"));
    // Called directly, the search throws AutomationError instead of returning false, and the list
    // still holds its two entries.
    EXPECT_THROW(orphan.ProceedWithAdvancedSearch(&form), AutomationError);
    EXPECT_EQ(orphan.theList()->itemCount(), 2);
}

TEST_F(AdvancedSearch, RemovedEntriesLeaveNoEmptyFoldersInTheTree)
{
    EXPECT_TRUE(search({{"summary"}}));
    QStringList tree;
    for (const KeyedTreeNode* node : list().theTree()->allNodes())
        tree << node->text();
    // Only the summary's folders remain; folders that are left empty are removed.
    EXPECT_EQ(tree, (QStringList{"Module 2", "Quality Overall", "Quality   Overall Summary"}));
    EXPECT_EQ(list().theList()->selectedItem(), list().theList()->itemByIndex(0));
}

TEST_F(AdvancedSearch, AfterABasicSearchEntriesKeepTheTitleHitPrefix)
{
    driver.onModal(
        [](QDialog& dialog) {
            auto& form = static_cast<frmBasicSearch&>(dialog);
            form.txtPattern()->setText(QStringLiteral("drug"));
            form.chkContent()->setChecked(false);
            form.cmSearch()->click();
        },
        QStringLiteral("frmBasicSearch"));
    // The progress dialog is left alone, so the basic search runs to its end.
    driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
    ASSERT_TRUE(list().ShowSearchWindow());
    EXPECT_TRUE(search({{"cover"}, {}, {1}}));
    // The basic search was made with content unchecked, so its hits carry the title prefix "m: ".
    // The advanced search keeps that prefix on the entry it keeps.
    EXPECT_EQ(entryTexts(), QStringList{"m: Cover Letter"});
}

TEST_F(AdvancedSearch, CancelEndsTheWholeSearchWindow)
{
    list().Append(QStringLiteral("//leaf[@id=\"c1\"]"));
    driver.onModal(
        [](QDialog& dialog) { static_cast<frmBasicSearch&>(dialog).cmAdvancedSearch()->click(); });
    driver.onModal(
        [](QDialog& dialog) { static_cast<frmAdvancedSearch&>(dialog).cmClose()->click(); });
    // Closing the advanced dialog cancels everything: the result is false, the list is unchanged
    // and the band is not expanded.
    EXPECT_FALSE(list().ShowSearchWindow());
    EXPECT_EQ(entryTexts(), QStringList{"Drug Substance"});
    EXPECT_EQ(band.expands, 0);
}

TEST_F(AdvancedSearch, WithoutAModelTheListIsEmptiedAndTheSearchCountsAsDone)
{
    list().Append(QStringLiteral("//leaf[@id=\"c1\"]"));
    // An empty QVariant removes the model. The search still counts as done and empties the list.
    list().Mirv(QVariant());
    EXPECT_TRUE(search({{"cover"}}));
    EXPECT_EQ(entryTexts(), QStringList());
    EXPECT_EQ(band.expands, 1);
}

class AdvancedSearchDialog : public ::testing::Test {
protected:
    // Rows and toggles that are active, as "r0 t0 r1 ...".
    QString active() const
    {
        QStringList parts;
        // The last row has no toggle after it, which is why toggles are checked only below
        // kToggles.
        for (int i = 0; i < frmAdvancedSearch::kRows; ++i) {
            if (form.AOVCriterias(i)->isRowEnabled())
                parts << QStringLiteral("r%1").arg(i);
            if (i < frmAdvancedSearch::kToggles && form.Toggle(i)->isToggleEnabled())
                parts << QStringLiteral("t%1").arg(i);
        }
        return parts.join(' ');
    }

    frmAdvancedSearch form;
};

TEST_F(AdvancedSearchDialog, TogglesOpenTheNextRowAndClosingOneClosesAllAfterIt)
{
    EXPECT_EQ(form.windowTitle(), "Advanced Search");
    EXPECT_EQ(active(), "r0 t0");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(form.chkModule(i)->isChecked());
    // Each toggle sits at the right of the row it joins to the next one.
    form.show();
    QApplication::processEvents();
    // Toggle 2 is enabled only to measure where it sits, and is disabled again at 315 so that the
    // checks below start from "r0 t0".
    form.Toggle(2)->setToggleEnabled(true);
    QApplication::processEvents();
    const QRect row = form.AOVCriterias(2)->geometry();
    const QRect toggle = form.Toggle(2)->geometry();
    EXPECT_GT(toggle.left(), row.right());
    // The toggle's vertical centre lies within the row's height, so the toggle sits beside the
    // row.
    EXPECT_TRUE(row.contains(QPoint(row.center().x(), toggle.center().y())));
    form.Toggle(2)->setToggleEnabled(false);

    choose(*form.Toggle(0), 1);
    choose(*form.Toggle(1), 2);
    choose(*form.Toggle(2), 1);
    choose(*form.Toggle(3), 1);
    // Toggle 4 becomes active because row 4 opened, even though it was never chosen.
    EXPECT_EQ(active(), "r0 t0 r1 t1 r2 t2 r3 t3 r4 t4");
    // Switching "and" to "or" changes no row.
    choose(*form.Toggle(1), 1);
    EXPECT_EQ(form.Toggle(1)->Value(), "and");
    EXPECT_EQ(active(), "r0 t0 r1 t1 r2 t2 r3 t3 r4 t4");
    // Clearing toggle 2 closes rows 3 to 6 and the toggles after it.
    choose(*form.Toggle(2), 1);
    EXPECT_EQ(active(), "r0 t0 r1 t1 r2 t2");
    EXPECT_EQ(form.Toggle(2)->Value(), "");
    // The last toggle opens the last row and no further toggle.
    for (int i = 2; i <= 5; ++i)
        choose(*form.Toggle(i), 2);
    // Row 6 opens with no toggle after it.
    EXPECT_EQ(active(), "r0 t0 r1 t1 r2 t2 r3 t3 r4 t4 r5 t5 r6");

    form.ClearAllModules();
    // Reset checks every module again and leaves only the first row and toggle open, with that
    // toggle cleared.
    form.cmReset()->click();
    EXPECT_EQ(active(), "r0 t0");
    EXPECT_EQ(form.Toggle(0)->Value(), "");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(form.chkModule(i)->isChecked());
}

// Both dialogs draw their module buttons from their own image list.
TEST(SearchDialogs, ModuleButtonsShowTheCheckAndUncheckImages)
{
    frmBasicSearch basic;
    frmAdvancedSearch advanced;
    for (ToolBar* tool : {basic.toolModules(), advanced.toolModules()}) {
        for (const char* key : {"SelectAllModules", "ClearAllModules"}) {
            const auto* button = tool->findChild<QAction*>(QLatin1String(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_FALSE(button->icon().isNull()) << key;
        }
    }
}

TEST_F(AdvancedSearchDialog, SearchWarnsAboutNoModuleThenTheFirstActiveRowThatComplains)
{
    // Counts the advanced searches, to show that the dialog calls its delegate only after every
    // check passes.
    struct Delegate : ISearchDelegate {
        void ProceedWithBasicSearch(QObject*) override {}
        void ProceedWithAdvancedSearch(QObject*) override { ++searches; }
        void AdvancedSearchRequired() override {}
        int searches = 0;
    } delegate;
    form.SearchDelegate = &delegate;
    form.show();
    QApplication::processEvents();
    const QLabel* label = form.WarningToolTip()->labWarning();

    // The missing module is reported before any row's complaint.
    form.toolModules()->click(QStringLiteral("ClearAllModules"));
    form.cmSearch()->click();
    EXPECT_EQ(label->text(),
              "Search currently is impossible:\r\nAt least one module should be selected");
    EXPECT_TRUE(isBeside(*form.WarningToolTip(), *form.findChild<QWidget*>("fraModules")));

    form.chkModule(2)->setChecked(true);
    titleContains(*form.AOVCriterias(0), QStringLiteral("cover"));
    choose(*form.Toggle(0), 2);
    // The empty value in active row 1 is what complains. Row 3 is empty too but inactive.
    titleContains(*form.AOVCriterias(1), QString());
    // An inactive row does not complain, whatever it holds.
    titleContains(*form.AOVCriterias(3), QString());
    const AOVCriteria* row = form.AOVCriterias(1);
    // Guards against an empty message, which would make the label check below pass for the wrong
    // reason.
    ASSERT_FALSE(row->PostValidationMessage().isEmpty());
    form.cmSearch()->click();
    EXPECT_EQ(label->text(), searchImpossibleText(row->PostValidationMessage()));
    EXPECT_TRUE(isBeside(*form.WarningToolTip(), *row->pValueText()));
    EXPECT_EQ(delegate.searches, 0);

    // With a value in row 1, every check passes and the delegate is asked exactly once.
    titleContains(*form.AOVCriterias(1), QStringLiteral("letter"));
    form.cmSearch()->click();
    EXPECT_EQ(delegate.searches, 1);
}

} // namespace
} // namespace rv::testing

#include "AdvancedSearchTest.moc"
