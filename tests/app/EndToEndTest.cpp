/*
 * Drives the viewer end to end on the sample opened in SetUp, as a user would: menu actions, keys,
 * a mouse press and calls by name. Each band's keys and each file written are compared with XPath
 * selections from the model document behind Snap Shot. The scripted modal driver answers the
 * search, progress and download dialogs in the order they appear and records the programs started.
 */
#include "ViewerFixture.h"

#include "platform/automation/Environment.h"
#include "platform/widgets/DocumentView.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeNode.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/widgets/PdfPageArea.h"
#include "search/frmAdvancedSearch.h"
#include "support/BasicSearchInput.h"
#include "support/PageDrawing.h"
#include "transfer/frmDownload.h"

#include <QDirIterator>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace rv::app::testing {
namespace {

// The ids of the model's elements that the expression selects, in document order.
QStringList idsOf(const XmlDocument& model, const QString& xpath)
{
    QStringList ids;
    for (const XmlNode& node : model.selectNodes(xpath))
        ids << node.attribute("id").value_or(QString());
    return ids;
}

QStringList keysOf(const MIRVVList& list)
{
    QStringList keys;
    const KeyedCollection collection = list.ListKeys();
    // The collection counts from 1, so the loop runs 1 through Count.
    for (int i = 1; i <= collection.Count(); ++i)
        keys << collection.KeyAt(i);
    return keys;
}

class EndToEnd : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        openSample();
        // The document the Snap Shot list was built from, so the XPath queries see the same data
        // the bands show.
        model = list("SnapShot").DomNode().ownerDocument();
    }
    // Selects a document in the Snap Shot band and opens it, as a double click does.
    void openFromSnapShot(const QString& id)
    {
        list("SnapShot").SelectDocument(id);
        // The selection must be made first; OpenDocument opens whatever is selected.
        callByName(&list("SnapShot"), "OpenDocument");
    }
    XmlDocument model;
};

TEST_F(EndToEnd, SnapShotShowsTheCurrentDocumentsAndOpensOneInThePane)
{
    // Band keys are "L" followed by a leaf id; both lists are sorted because the band's order is
    // not asserted here.
    const QStringList current = idsOf(model, "/mirv/snapshot//leaf");
    ASSERT_GE(current.size(), 3);
    QStringList expected;
    for (const QString& id : current)
        expected << "L" + id;
    QStringList shown = keysOf(list("SnapShot"));
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    for (const XmlNode& leaf : model.selectNodes("/mirv/snapshot//leaf"))
        EXPECT_TRUE(leaf.attribute("variation").value_or("").startsWith("current"));

    // The expression selects a leaf whose href ends in ".pdf": for "a/b.pdf", length 7,
    // substring(@href, 4) gives ".pdf".
    const XmlNode pdf = model.selectSingleNode(
        "/mirv/snapshot//leaf[substring(@href, string-length(@href) - 3) = '.pdf']");
    ASSERT_FALSE(pdf.isNull());
    const QString id = pdf.attribute("id").value_or("");
    openFromSnapShot(id);
    EXPECT_EQ(window->host()->shownId(), id);
    DocumentView& view = *window->pane()->view();
    EXPECT_EQ(view.path(), window->applicationFolder() + "/" + pdf.attribute("href").value_or(""));
    // The pane title is title, serial number and "current", joined by spaced dashes.
    EXPECT_EQ(window->pane()->title(), pdf.attribute("title").value_or("") + " — " +
                                           pdf.attribute("serial-number").value_or("") +
                                           " — current");
    EXPECT_EQ(window->pane()->location(), pdf.attribute("href").value_or(""));
    ASSERT_TRUE(view.showsPdf());
    EXPECT_GE(view.pageCount(), 1);
    // Pages must be drawn before the current page and drawn count can be checked.
    ASSERT_TRUE(rv::testing::drawPages(*window, *view.pageArea()));
    EXPECT_EQ(view.pageArea()->currentPage(), 0);
    EXPECT_GE(view.pageArea()->renderedPageCount(), 1); // the first page is drawn
}

// What a reviewer should see of the sample's lifecycles: a replaced or deleted appendix
// leaves the document it was appended to, the form deleted in Module 1 is gone, and the
// headings keep their CTD order whichever sequence brought them.
TEST_F(EndToEnd, SnapShotShowsTheCurrentStateOfTheSample)
{
    QStringList shown;
    // mid(1) strips the "L" prefix to find the leaf by id.
    for (const QString& key : keysOf(list("SnapShot")))
        shown << model.selectSingleNode("/mirv/snapshot//leaf[@id='" + key.mid(1) + "']")
                     .attributeText("href");
    shown.sort();
    EXPECT_EQ(shown,
              QStringList({"0000/m1/eu/10-cover/fr/cover-letter.pdf", "0000/m1/eu/eu-regional.xml",
                           "0000/m2/22-intro/introduction.pdf",
                           "0000/m3/32-body-data/32s-drug-sub/"
                           "examplamide-hydrochloride-sampleco/32s1-gen-info/"
                           "nomenclature.pdf",
                           "0000/m5/52-tab-list/tabular-listing.rtf",
                           "0001/m1/eu/10-cover/fr/cover-letter.pdf", "0001/m1/eu/eu-regional.xml",
                           "0001/m2/24-nonclin-over/nonclinical-overview.pdf",
                           "0001/m2/25-clin-over/clinical-overview.pdf",
                           "0002/m1/eu/10-cover/fr/cover-letter.pdf", "0002/m1/eu/eu-regional.xml",
                           "0002/m5/52-tab-list/tabular-listing-addendum.pdf"}));

    // Children keyed with "F" are headings; a key missing from the tree gives an empty list.
    const auto foldersBelow = [&](const QString& key) {
        QStringList titles;
        const KeyedTreeNode* parent = list("SnapShot").theTree()->node(key);
        for (KeyedTreeNode* child = parent ? parent->firstChild() : nullptr; child;
             child = child->nextSibling())
            if (child->key().startsWith(u'F'))
                titles << child->text();
        return titles;
    };
    EXPECT_EQ(foldersBelow("Fm2"),
              QStringList({"Introduction", "Nonclinical Overview", "Clinical Overview"}));
    // The first heading below Module 1, whose id is not fixed in the sample, so it is looked up.
    const XmlNode moduleEu = model.selectSingleNode("/mirv/snapshot/node[@id='m1']/node");
    ASSERT_FALSE(moduleEu.isNull());
    EXPECT_EQ(foldersBelow("F" + moduleEu.attributeText("id")), QStringList{"Cover Letter"});
}

TEST_F(EndToEnd, LifeCycleOfTheReplacedDocumentShowsBothVersions)
{
    const XmlNode replaced = model.selectSingleNode("/mirv/lifecycle//leaf[@variation='replaced']");
    ASSERT_FALSE(replaced.isNull());
    const QString thread = replaced.attribute("thread").value_or("");
    // Leaves sharing a thread attribute are versions of one document; the lifecycle must hold at
    // least two and the snapshot exactly one.
    const QStringList versions = idsOf(model, "/mirv/lifecycle//leaf[@thread='" + thread + "']");
    ASSERT_GE(versions.size(), 2);
    const QStringList current = idsOf(model, "/mirv/snapshot//leaf[@thread='" + thread + "']");
    ASSERT_EQ(current.size(), 1);

    list("SnapShot").SelectDocument(current.first());
    // Closing Snap Shot with a document selected opens Life Cycle with its versions.
    QWidget* close = band("SnapShot")->ImageClose();
    // A press at (2, 2) inside the close image is enough; no release is sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), close->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(close, &press);
    ASSERT_EQ(window->bar()->ActiveBand(), band("LifeCycle"));
    QStringList expected;
    for (const QString& id : versions)
        expected << "L" + id;
    // Compared unsorted, so the Life Cycle band must list the versions in document order.
    EXPECT_EQ(keysOf(list("LifeCycle")), expected);
}

// "quartz heron" is written only inside the second clinical overview (sequence 0001). The
// search starts from the window's menu, as a user starts it.
TEST_F(EndToEnd, ContentSearchFindsThePhraseOnlyInsideItsPdf)
{
    // Two handlers queued in order: the basic dialog is filled and started, the progress dialog is
    // left as it is; two recorded forms prove both appeared.
    driver.onModal(
        [](QDialog& dialog) {
            rv::testing::searchEverythingFor(static_cast<frmBasicSearch&>(dialog), "Quartz Heron",
                                             false, true);
        },
        "frmBasicSearch");
    driver.onModal([](QDialog&) {}, "frmSlowOperation");
    window->findChild<QAction*>("Search")->trigger();
    ASSERT_EQ(driver.modalForms().size(), 2u);

    const QStringList holding = idsOf(
        model, "/mirv/snapshot//leaf[contains(@href, '0001/m2/25-clin-over/clinical-overview')]");
    ASSERT_EQ(holding.size(), 1);
    EXPECT_EQ(keysOf(list("SearchList")), QStringList{"L" + holding.first()});
    EXPECT_EQ(window->bar()->ActiveBand(), band("SearchList"));
    EXPECT_EQ(window->statusBar()->currentMessage(), "The search found 1 document.");

    // Opening the hit starts the program beside the library with the path and the phrase.
    MIRVVList& hits = list("SearchList");
    hits.theList()->setSelectedItem(hits.theList()->itemByIndex(0));
    callByName(&hits, "OpenDocument");
    // Exactly one program started; the phrase typed as "Quartz Heron" arrives as "quartz heron",
    // after the file's path.
    ASSERT_EQ(driver.programStarts().size(), 1u);
    EXPECT_EQ(driver.programStarts()[0].program, libraryFolder() + "/tarrowin");
    EXPECT_EQ(driver.programStarts()[0].arguments.value(1), "quartz heron");
    EXPECT_TRUE(driver.programStarts()[0].arguments.value(0).endsWith("clinical-overview.pdf"));
}

TEST_F(EndToEnd, DownloadOfTwoDocumentsWritesThemAndTheIndex)
{
    // The folder and all it holds are removed when the test ends.
    QTemporaryDir out;
    const XmlNodeList leaves = model.selectNodes("/mirv/snapshot//leaf");
    ASSERT_GE(leaves.size(), 2u);
    const QString first = leaves[0].attribute("id").value_or("");
    const QString second = leaves[1].attribute("id").value_or("");
    MIRVVList& downloads = list("DownloadList");
    // The two leaves are added in one call and committed with EndTrans before the keys are
    // counted.
    downloads.Append(QVariant::fromValue(
        model.selectNodes("/mirv/snapshot//leaf[@id='" + first + "' or @id='" + second + "']")));
    downloads.EndTrans();
    ASSERT_EQ(keysOf(downloads).size(), 2);
    // The folder prompt is answered with the temporary folder, then the download dialog is started
    // and closed.
    driver.answerFolder(out.path())
        .onModal(
            [](QDialog& dialog) {
                dialog.findChild<QPushButton*>("cmStart")->click();
                dialog.findChild<QPushButton*>("cmClose")->click();
            },
            "frmDownload");
    callByName(&downloads, "DownloadItems");

    // Downloads land below a folder named like the application folder, e.g. "/x/app" gives
    // "<out>/app".
    const QString root = out.path() + "/" + QFileInfo(window->applicationFolder()).fileName();
    for (const XmlNode& leaf : {leaves[0], leaves[1]}) {
        const QString href = leaf.attribute("href").value_or("");
        const QFileInfo copied(root + "/" + href);
        EXPECT_TRUE(copied.isFile()) << href.toStdString();
        EXPECT_EQ(copied.size(), QFileInfo(window->applicationFolder() + "/" + href).size());
    }
    QStringList indexes;
    // Exactly one index may be written anywhere below, and its snapshot must list only the two
    // chosen leaves.
    QDirIterator it(root, {"CTOCindex.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        indexes << it.next();
    ASSERT_EQ(indexes.size(), 1);
    XmlDocument index;
    ASSERT_TRUE(index.load(indexes.first()));
    QStringList listed = idsOf(index, "//snapshot//leaf");
    listed.sort();
    QStringList chosen{first, second};
    chosen.sort();
    EXPECT_EQ(listed, chosen);
}

// What the status line says after a search, also when nothing was found; Ctrl+F and the
// toolbar offer the same action as the menu.
TEST_F(EndToEnd, SearchSaysHowManyDocumentsItFound)
{
    QAction* search = window->findChild<QAction*>("Search");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(window->toolBar()->actions().contains(search));
    const struct {
        QString phrase;
        int found;
        QString status;
    } cases[] = {
        {"quartz heron", 1, "The search found 1 document."},
        {"no document holds this phrase", 0, "The search found no document."},
    };
    // Handlers are queued anew for each phrase because each search shows both dialogs again.
    for (const auto& each : cases) {
        driver.onModal(
            [&](QDialog& dialog) {
                rv::testing::searchEverythingFor(static_cast<frmBasicSearch&>(dialog), each.phrase,
                                                 true, true);
            },
            "frmBasicSearch");
        driver.onModal([](QDialog&) {}, "frmSlowOperation");
        // The window must be active for Ctrl+F to reach its shortcut.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(list("SearchList").ListKeys().Count(), each.found) << each.phrase.toStdString();
        EXPECT_EQ(window->statusBar()->currentMessage(), each.status);
    }
}

// The advanced search is reached from the basic dialog; closed, it leaves the status line.
TEST_F(EndToEnd, AdvancedSearchIsReachedFromTheSearchDialog)
{
    window->statusBar()->showMessage("before");
    driver
        .onModal(
            [](QDialog& dialog) {
                // The basic dialog opens the advanced one; the second handler closes it, and the
                // status line must still read "before".
                static_cast<frmBasicSearch&>(dialog).cmAdvancedSearch()->click();
            },
            "frmBasicSearch")
        .onModal(
            [](QDialog& dialog) { static_cast<frmAdvancedSearch&>(dialog).cmClose()->click(); },
            "frmAdvancedSearch");
    window->findChild<QAction*>("Search")->trigger();
    ASSERT_EQ(driver.modalForms().size(), 2u);
    EXPECT_EQ(window->statusBar()->currentMessage(), "before");
}

} // namespace
} // namespace rv::app::testing
