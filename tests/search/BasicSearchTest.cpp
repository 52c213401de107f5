#include "SearchListFixture.h"
#include "TipPlacement.h"

#include "platform/automation/AutomationError.h"
#include "platform/widgets/ToolBar.h"
#include "search/RtfText.h"
#include "search/WarningTip.h"
#include "search/frmBasicSearch.h"
#include "support/ScriptedModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <random>

namespace rv::testing {
namespace {

// What the user sets in the basic dialog before pressing Search.
struct BasicInput {
    QString text;
    QList<int> modules{1, 2, 3, 4, 5};
    QList<int> types{1, 2, 3};
    bool titles = true;
    bool content = true;
};

void fill(frmBasicSearch& form, const BasicInput& input)
{
    form.toolModules()->click(QStringLiteral("ClearAllModules"));
    for (int i : input.modules)
        form.chkModule(i)->setChecked(true);
    for (int i : input.types)
        form.chkSubmissionType(i)->setChecked(true);
    form.chkMetadata()->setChecked(input.titles);
    form.chkContent()->setChecked(input.content);
    form.txtPattern()->setText(input.text);
}

class BasicSearch : public SearchListTest {
protected:
    // Shows the search window, fills the dialog and presses Search; the progress dialog
    // runs with progressAction (nothing: to its end).
    bool search(const BasicInput& input, std::function<void(frmSlowOperation&)> progressAction = {})
    {
        driver.onModal(
            [&](QDialog& dialog) {
                auto& form = static_cast<frmBasicSearch&>(dialog);
                fill(form, input);
                form.cmSearch()->click();
            },
            QStringLiteral("frmBasicSearch"));
        driver.onModal(
            [progressAction](QDialog& dialog) {
                if (progressAction)
                    progressAction(static_cast<frmSlowOperation&>(dialog));
            },
            QStringLiteral("frmSlowOperation"));
        return list().ShowSearchWindow();
    }

    ScriptedModalDriver driver;
};

TEST_F(BasicSearch, FindsThePhraseInTitlesPdfAndRtfContentsOfTheCheckedModules)
{
    // Blanks and capitals do not matter; "QOS.PDF" is read as a PDF; the RTF file's
    // hidden groups (font table, generator) do not count as its text.
    EXPECT_TRUE(search({"  STABILITY   Data "}));
    EXPECT_EQ(entryTexts(), (QStringList{"c: Application Form", "c: Quality   Overall Summary"}));
    EXPECT_EQ(list().lastSearchPhrase(), "stability data");
    EXPECT_EQ(band.expands, 1);
    EXPECT_TRUE(list().theList()->isVisibleTo(&list()));
    EXPECT_EQ(list().theList()->selectedItem(), list().theList()->itemByIndex(0));
    // Only documents of the five module nodes are examined, once each.
    EXPECT_EQ(host.prePathCalls, 4);
    // The progress dialog paused once before it closed.
    EXPECT_EQ(progressPauses, QList<int>{780});
}

TEST_F(BasicSearch, EntriesByRegionTypeAndModule)
{
    const struct {
        BasicInput input;
        QStringList entries;
    } table[] = {
        // A title and content hit is listed once, as a content hit.
        {{"cover"}, {"c: Cover Letter"}},
        {{"cover", {1, 2, 3, 4, 5}, {1, 2, 3}, true, false}, {"m: Cover Letter"}},
        {{"cover", {1, 2, 3, 4, 5}, {1, 2, 3}, false, true}, {"c: Cover Letter"}},
        // "*" takes every title of the checked modules and types.
        {{"*", {1, 3}, {1}, true, false}, {"m: Cover Letter", "m: Drug Substance"}},
        {{"*", {2}, {1, 2, 3}, true, true}, {"m: Quality   Overall Summary"}},
        // No submission type: nothing matches, yet the search ran.
        {{"*", {1, 2, 3, 4, 5}, {}, true, true}, {}},
        {{"form", {2, 3}, {1, 2, 3}, true, true}, {}},
        {{"caf\u00e9", {1}, {2}, false, true}, {"c: Application Form"}},
    };
    for (const auto& entry : table) {
        band.expands = 0;
        EXPECT_TRUE(search(entry.input)) << entry.input.text.toStdString();
        EXPECT_EQ(entryTexts(), entry.entries) << entry.input.text.toStdString();
        EXPECT_EQ(band.expands, 1);
    }
}

TEST_F(BasicSearch, ProgressCountsCandidatesOfTheModulesAndUnitsOfExaminedDocuments)
{
    // All five modules count every lifecycle leaf (the "other" node's too); fewer count
    // the leaves of the checked ones; each checked region counts them once. Only leaves of
    // a checked type move the bar, one unit per region, the title's before the content's.
    const struct {
        QList<int> modules;
        bool titles;
        Currency total;
        QList<Currency> countsWhenReading; // as a1's and c1's contents are read
    } table[] = {
        {{1, 2, 3, 4, 5}, false, Currency::fromUnits(5), {Currency{}, Currency::fromUnits(1)}},
        {{1, 3}, false, Currency::fromUnits(3), {Currency{}, Currency::fromUnits(1)}},
        {{1, 2, 3, 4, 5},
         true,
         Currency::fromUnits(10),
         {Currency::fromUnits(1), Currency::fromUnits(3)}},
        {{1, 3}, true, Currency::fromUnits(6), {Currency::fromUnits(1), Currency::fromUnits(3)}},
    };
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.total.toUnits());
        QList<Currency> totals;
        QList<Currency> counts;
        QStringList found;
        host.prePathCalls = 0;
        host.onPrePath = [&](int) {
            frmSlowOperation* progress = openProgressDialog();
            totals << progress->totalCount();
            counts << progress->currentCount();
            found << progress->labInfo()->text();
        };
        EXPECT_TRUE(search({"cover", entry.modules, {1}, entry.titles, true}));
        // a1 and c1 are Originals; a2 and b1 are not examined.
        EXPECT_EQ(totals, (QList<Currency>{entry.total, entry.total}));
        EXPECT_EQ(counts, entry.countsWhenReading);
        EXPECT_EQ(found.value(1), "Found: " + QString::number(entry.titles ? 2 : 1));
        EXPECT_EQ(entryTexts(), QStringList{"c: Cover Letter"});
    }
}

TEST_F(BasicSearch, AMissingOrUnreadableDocumentIsNoContentHitAndTheSearchGoesOn)
{
    // a2's RTF file is gone and b1's PDF file is no PDF; c1, read after them, is found.
    ASSERT_TRUE(QFile::remove(folder.filePath("0001/m1/form.rtf")));
    writeFile(folder.filePath("0000/m2/qos.PDF"), "%PDF-1.4 substance, cut short");
    EXPECT_TRUE(search({"substance", {1, 2, 3, 4, 5}, {1, 2, 3}, false, true}));
    EXPECT_EQ(entryTexts(), QStringList{"c: Drug Substance"});
    EXPECT_EQ(host.prePathCalls, 4);
    EXPECT_EQ(band.expands, 1);
}

TEST_F(BasicSearch, ContentIsReadOnlyFromDocumentsInsideTheSubmissionFolder)
{
    // An href written with "\" is found; one that climbs out of the folder is not read,
    // even though a document with the phrase lies there, nor one that is a link to it.
    QTemporaryDir outside;
    writePdf(outside.filePath("secret.pdf"), {"Cover letter for the dossier"});
    const QString climbing = QDir(folder.path()).relativeFilePath(outside.filePath("secret.pdf"));
    ASSERT_TRUE(climbing.startsWith("../"));
    ASSERT_TRUE(QFile::remove(folder.filePath("0000/m2/qos.PDF")));
    ASSERT_TRUE(QFile::link(outside.filePath("secret.pdf"), folder.filePath("0000/m2/qos.PDF")));
    doc.selectSingleNode("//leaf[@id='a1']").setAttribute("href", "0000\\m1\\cover.pdf");
    doc.selectSingleNode("//leaf[@id='c1']").setAttribute("href", climbing);
    EXPECT_TRUE(search({"cover letter for", {1, 2, 3, 4, 5}, {1, 2, 3}, false, true}));
    EXPECT_EQ(entryTexts(), QStringList{"c: Cover Letter"});
}

TEST_F(BasicSearch, HitsWhoseIdsHoldAQuoteOrDifferOnlyInCaseAreAllListed)
{
    doc.selectSingleNode("//leaf[@id='a1']").setAttribute("id", "a\"1");
    XmlNode twin = doc.selectSingleNode("//leaf[@id='c1']").cloneNode(true);
    twin.setAttribute("id", "C1");
    twin.setAttribute("title", "Drug Substance twin");
    doc.selectSingleNode("//node[@id='n3']").appendChild(twin);
    EXPECT_TRUE(search({"*", {1, 3}, {1}, true, false}));
    EXPECT_EQ(entryTexts(),
              (QStringList{"m: Cover Letter", "m: Drug Substance", "m: Drug Substance twin"}));
}

TEST_F(BasicSearch, AHostPageExaminesNothingButStillShowsTheEmptyResult)
{
    list().Append(QStringLiteral("//leaf[@id=\"c1\"]"));
    host.hostText = QStringLiteral("remote");
    EXPECT_TRUE(search({"cover"}));
    EXPECT_EQ(entryTexts(), QStringList());
    EXPECT_EQ(host.prePathCalls, 0);
    EXPECT_EQ(band.expands, 1);
}

TEST_F(BasicSearch, StopShowsTheHitsSoFar)
{
    // Stop while the second document's content is read: its hit still counts.
    host.onPrePath = [](int call) {
        if (call == 2)
            openProgressDialog()->cmStop()->click();
    };
    EXPECT_TRUE(search({"stability data", {1, 2, 3, 4, 5}, {1, 2, 3}, false, true}));
    EXPECT_EQ(entryTexts(), QStringList{"c: Application Form"});
    EXPECT_EQ(host.prePathCalls, 2);
    EXPECT_EQ(band.expands, 1);
}

TEST_F(BasicSearch, CancelAndFailuresLeaveTheListAsItWas)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void(frmSlowOperation&)> progressAction;
    } table[] = {
        {"cancel", [] {}, [](frmSlowOperation& progress) { progress.cmCancel()->click(); }},
        {"cancel while reading",
         [this] { host.onPrePath = [](int) { openProgressDialog()->cmCancel()->click(); }; },
         {}},
        {"leaf whose subType is no number",
         [this] { doc.selectSingleNode("//leaf[@id='a2']").setAttribute("subType", "many"); },
         {}},
        {"no host object", [this] { list().SourceObj(nullptr); }, {}},
    };
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.what);
        list().Reset();
        list().Append(QStringLiteral("//leaf[@id=\"c1\"]"));
        entry.arrange();
        EXPECT_FALSE(search({"cover"}, entry.progressAction));
        EXPECT_EQ(entryTexts(), QStringList{"Drug Substance"});
        EXPECT_TRUE(list().theList()->isVisibleTo(&list()));
        EXPECT_EQ(band.expands, 0);
        host.onPrePath = nullptr;
        list().SourceObj(&host);
    }
}

TEST_F(BasicSearch, CancelOnTheDialogSearchesNothing)
{
    driver.onModal(
        [](QDialog& dialog) { static_cast<frmBasicSearch&>(dialog).cmCancel()->click(); });
    EXPECT_FALSE(list().ShowSearchWindow());
    EXPECT_EQ(host.prePathCalls, 0);
}

// The worker is public and reached by name: called without its dialogs it fails like any
// other error, leaving the list as it was.
TEST_F(BasicSearch, TheWorkerWithoutItsDialogsLeavesTheListAsItWas)
{
    list().Append(QStringLiteral("//leaf[@id=\"c1\"]"));
    QObject stranger;
    frmSlowOperation progress;
    const struct {
        QObject* sender;
        QObject* methodData;
    } calls[] = {{nullptr, nullptr}, {&progress, nullptr}, {&progress, &stranger}};
    for (const auto& call : calls) {
        list().BasicSearchHandler(call.sender, call.methodData);
        EXPECT_EQ(entryTexts(), QStringList{"Drug Substance"});
        EXPECT_TRUE(list().theList()->isVisibleTo(&list()));
        EXPECT_EQ(band.expands, 0);
        EXPECT_EQ(host.prePathCalls, 0);
    }
}

TEST(BasicSearchDialog, ResetChecksEverythingAndTheToolbarSetsModulesRegionsAndTypes)
{
    frmBasicSearch form;
    EXPECT_EQ(form.windowTitle(), "Search");
    const auto allChecked = [&](bool expected) {
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(form.chkModule(i)->isChecked(), expected) << i;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(form.chkSubmissionType(i)->isChecked(), expected) << i;
        EXPECT_EQ(form.chkMetadata()->isChecked(), expected);
        EXPECT_EQ(form.chkContent()->isChecked(), expected);
    };
    allChecked(true);
    form.toolModules()->click(QStringLiteral("ClearAllModules"));
    allChecked(false);
    form.toolModules()->click(QStringLiteral("SelectAllModules"));
    allChecked(true);
    form.txtPattern()->setText(QStringLiteral("x"));
    form.ClearAllModules();
    form.cmReset()->click();
    allChecked(true);
    EXPECT_EQ(form.txtPattern()->text(), "");
    EXPECT_EQ(form.toolModules()->buttonToolTip(QStringLiteral("SelectAllModules")), "Select All");
    EXPECT_EQ(form.toolModules()->buttonToolTip(QStringLiteral("ClearAllModules")), "Clear All");
    EXPECT_EQ(form.chkSubmissionType(3)->property("Tag").toString(), "4");
}

// Records what the dialog asks of its delegate.
struct RecordingDelegate : ISearchDelegate {
    void ProceedWithBasicSearch(QObject*) override { calls << "basic"; }
    void ProceedWithAdvancedSearch(QObject*) override { calls << "advanced"; }
    void AdvancedSearchRequired() override { calls << "required"; }
    QStringList calls;
};

TEST(BasicSearchDialog, SearchWarnsAboutMissingInputInOrderAndKeepsTheDialogOpen)
{
    frmBasicSearch form;
    form.show();
    QApplication::processEvents();
    RecordingDelegate delegate;
    form.SearchDelegate = &delegate;
    const struct {
        std::function<void()> arrange;
        const char* reason;
        QWidget* field;
    } table[] = {
        {[&] { form.txtPattern()->setText(QStringLiteral("   ")); },
         "Search String should be specified", form.txtPattern()},
        {[&] {
             form.txtPattern()->setText(QStringLiteral("x"));
             for (int i = 1; i <= 5; ++i)
                 form.chkModule(i)->setChecked(false);
         },
         "At least one module should be selected", form.findChild<QWidget*>("fraModules")},
        {[&] {
             form.chkModule(4)->setChecked(true);
             form.chkMetadata()->setChecked(false);
             form.chkContent()->setChecked(false);
         },
         "At least one region should be selected", form.chkContent()->parentWidget()},
    };
    for (const auto& entry : table) {
        entry.arrange();
        form.cmSearch()->click();
        EXPECT_EQ(form.WarningToolTip()->labWarning()->text(),
                  "Search currently is impossible:\r\n" + QString::fromLatin1(entry.reason));
        EXPECT_TRUE(isBeside(*form.WarningToolTip(), *entry.field)) << entry.reason;
        EXPECT_TRUE(form.WarningToolTip()->isVisibleTo(&form));
    }
    EXPECT_TRUE(delegate.calls.isEmpty());
    // No submission type is needed.
    form.ClearAllSubmissionTypes();
    form.chkContent()->setChecked(true);
    form.cmSearch()->click();
    form.cmAdvancedSearch()->click();
    EXPECT_EQ(delegate.calls, (QStringList{"basic", "required"}));
}

TEST(RtfText, ParagraphsWithoutHiddenGroupsAndWithDecodedCharacters)
{
    const struct {
        const char* rtf;
        QStringList paragraphs;
    } table[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}Hello {\\b bold}\\par World}",
         {"Hello bold", "World"}},
        {"{\\rtf1 caf\\'e9 \\'80\\par}", {"caf\u00e9 \u20ac"}},
        {"{\\rtf1\\uc1 \\u8364?uro \\u-4064?\\par}", {"\u20acuro \uf020"}},
        {"{\\rtf1{\\*\\unknown hidden}shown \\{x\\}\\\\\\par}", {"shown {x}\\"}},
        {"{\\rtf1{\\pict\\bin3 {}} a}picture\\line next}", {"picture\u000bnext"}},
        {"{\\rtf1 unclosed {\\i group", {"unclosed group"}},
        // A footer's paragraph break does not drop the visible text before it.
        {"{\\rtf1 Hello {\\footer Page 1\\par} world\\par}", {"Hello  world"}},
        // Bytes are read in the document's code page, two-byte characters whole; a page
        // that cannot be read falls back to Windows-1252.
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \xc4\\par}",
         {"\u041f\u0440\u0438\u0432\u0435\u0442 \u0414"}},
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2\\par}", {"\u3042\u3044"}},
        {"{\\rtf1\\ansi\\ansicpg99999 caf\\'e9\\par}", {"caf\u00e9"}},
    };
    for (const auto& entry : table)
        EXPECT_EQ(rtfParagraphs(entry.rtf), entry.paragraphs) << entry.rtf;
}

// Whatever bytes a file holds, reading it ends and gives some text; under the sanitizers
// this also shows that no read goes past the input.
TEST(RtfText, ArbitraryInputIsReadToItsEnd)
{
    const QByteArrayList pieces{"{",
                                "}",
                                "\\",
                                "\\'",
                                "\\'8",
                                "\\'82",
                                "\\'zz",
                                "\\u",
                                "\\u-",
                                "\\u65535",
                                "\\uc9",
                                "\\uc-3",
                                "\\bin",
                                "\\bin7",
                                "\\par",
                                "\\footer",
                                "\\*",
                                "\\fonttbl",
                                "\\ansicpg",
                                "\\ansicpg932",
                                "\\ansicpg65001",
                                "\\ansicpg-1",
                                "\\line",
                                " ",
                                "a",
                                "\xe9",
                                "\x82",
                                "\r\n",
                                "9",
                                "-",
                                "\\~",
                                "\\{"};
    std::mt19937 random(20260412);
    for (int run = 0; run < 3000; ++run) {
        QByteArray rtf = run % 2 ? "{\\rtf1" : "";
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i) {
            if (random() % 8 == 0)
                rtf += char(random() % 256);
            else
                rtf += pieces.at(int(random() % pieces.size()));
        }
        const QStringList paragraphs = rtfParagraphs(rtf);
        for (const QString& paragraph : paragraphs)
            EXPECT_FALSE(paragraph.isEmpty()) << rtf.toHex().toStdString();
    }
}

} // namespace
} // namespace rv::testing
