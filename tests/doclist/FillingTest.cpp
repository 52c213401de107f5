// Filling a list from the model: the band rules, ancestors, skipped entries and batches.
#include "DocListFixture.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"

namespace rv::testing {
namespace {

using FillingTest = DocListTest;

// The tree holds only m1 and m2, while the list also holds d5, whose root x is left out of the
// tree.
TEST_F(FillingTest, SnapShotBandShowsModulesHeadingsAndDocuments)
{
    fill(Band::SnapShot, "//snapshot");

    // d4 has too short an href; d5 sits under a root whose title is too short to be shown,
    // so it is listed but has no tree node.
    EXPECT_EQ(listKeys(), (QStringList{"Ld1", "Ld2", "Ld3", "Ld5"}));
    // Folders are keyed "F" + id and documents "L" + id, and children are listed under their
    // parents in document order.
    EXPECT_EQ(treeShape(),
              (QStringList{"Fm1", "  Fh11", "    Ld1", "    Ld2", "  Fh12", "Fm2", "  Ld3"}));
    EXPECT_EQ(treeNode("Fm1")->imageKey(), "fc");
    EXPECT_EQ(treeNode("Fm1")->expandedImageKey(), "fe");
    // The Snap Shot band marks current documents that were not new as modified.
    EXPECT_EQ(listItem("Ld1")->iconKey(), "pdf-current");
    // d2 is current but its operation is "replace", so it gets the modified icon in both views,
    // while d1 ("new") keeps the current icon.
    EXPECT_EQ(listItem("Ld2")->iconKey(), "pdf-modified");
    EXPECT_EQ(treeNode("Ld2")->imageKey(), "pdf-modified");
    EXPECT_EQ(listItem("Ld2")->subItem(1), groupedNumberText(2000));
    EXPECT_EQ(listItem("Ld1")->toolTip(),
              "Serial Number: 1, Submission Date: 2024-01-01, Status: current, Size: " +
                  groupedNumberText(1000));
    // The total counts the four listed documents, 1000 + 2000 + 500 + 10 = 3510 bytes.
    EXPECT_EQ(list().Status()->text(),
              "4 document(s) selected. Overall size is " + groupedNumberText(3510) + " bytes.");
}

// d2 has neither serial-number nor submission-date, so those fields appear empty rather than being
// dropped from the tooltip.
TEST_F(FillingTest, DocumentRowsShowTheirRecordsTooltipInEveryColumn)
{
    // Bars in a field are shown as separators.
    doc.selectSingleNode("//snapshot//leaf[@id='d1']").setAttribute("serial-number", "1|a");
    doc.selectSingleNode("//revisions//leaf[@id='d6']").setAttribute("submission-date", "x|y");
    const struct {
        Band band;
        const char* xpath;
        const char* key;
        QString toolTip;
    } cases[] = {
        {Band::SnapShot, "//snapshot", "Ld1",
         "Serial Number: 1, a, Submission Date: 2024-01-01, Status: current, Size: " +
             groupedNumberText(1000)},
        {Band::SnapShot, "//snapshot", "Ld2",
         "Serial Number: , Submission Date: , Status: current, Size: " + groupedNumberText(2000)},
        {Band::Revisions, "//revisions", "Ld6",
         "Serial Number: , Submission Date: x, y, Status: current, Size: " + groupedNumberText(20)},
    };
    // Each case refills through fill(), which replaces the banded list, so rows from an earlier
    // case never carry over.
    for (const auto& c : cases) {
        fill(c.band, QString::fromLatin1(c.xpath));
        KeyedListItem* row = listItem(QString::fromLatin1(c.key));
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->toolTip(), c.toolTip) << c.key;
        // The same tooltip is also stored in column 1's ToolTipRole, so hovering the size column
        // shows it too.
        EXPECT_EQ(row->data(1, Qt::ToolTipRole).toString(), c.toolTip) << c.key;
    }
}

// This checks that a very deep chain of folders still yields a single list row and a tree path the
// full depth long.
TEST_F(FillingTest, AModelNestedFiftyThousandFoldersDeepFillsBothViews)
{
    // Built the way a page builds one, each folder appended below the one before.
    constexpr int kDepth = 50000;
    XmlDocument deep;
    // The leaf starts outside the snapshot and is later moved under the deepest folder.
    ASSERT_TRUE(
        deep.loadXML("<mirv><snapshot><node id=\"n0\" top=\"m\" title=\"Folder\" token=\"\"/>"
                     "</snapshot><leaf id=\"bottom\" top=\"m\" title=\"Deepest\" "
                     "href=\"m/deep.pdf\" variation=\"current\" operation=\"new\" "
                     "filesize=\"1\"/></mirv>"));
    const XmlNode folder = deep.selectSingleNode("//node");
    XmlNode last = folder;
    // n0 plus 49999 shallow clones make 50000 folders, each nested inside the one before it.
    for (int n = 1; n < kDepth; ++n) {
        XmlNode next = folder.cloneNode(false);
        next.setAttribute("id", QStringLiteral("n%1").arg(n));
        last = last.appendChild(next);
    }
    last.appendChild(deep.selectSingleNode("/mirv/leaf"));

    // fill() reads from the fixture's doc, so the deep model has to replace it before filling.
    doc = deep;
    fill(Band::SnapShot, "//snapshot");
    EXPECT_EQ(listKeys(), QStringList{"Lbottom"});
    ASSERT_NE(treeNode("Lbottom"), nullptr);
    int depth = 0;
    for (const KeyedTreeNode* p = treeNode("Lbottom")->parentNode(); p; p = p->parentNode())
        ++depth;
    // Every one of the 50000 folders is an ancestor of the leaf, so the parent walk counts exactly
    // kDepth steps.
    EXPECT_EQ(depth, kDepth);
}

// Outside the Snap Shot band, d2's "replace" operation does not change its icon to modified.
TEST_F(FillingTest, OtherBandsShowPlainIcons)
{
    fill(Band::Download, "//snapshot");
    EXPECT_EQ(listItem("Ld2")->iconKey(), "pdf-current");
}

// The "*" order runs lifecycle first (v1..v4), then snapshot, then revisions (d6); d4 is still
// dropped for its short href.
TEST_F(FillingTest, StarAddsEveryDocumentOnceInDocumentOrder)
{
    place(Band::Download);
    list().Append("*");
    // d1 occurs in the snapshot and in the revisions: listed once, at its first place.
    EXPECT_EQ(listKeys(),
              (QStringList{"Lv1", "Lv2", "Lv3", "Lv4", "Ld1", "Ld2", "Ld3", "Ld5", "Ld6"}));
    // The folders above a later occurrence are still added.
    EXPECT_TRUE(list().NodeExists("Fh-1"));
}

// This runs once for "*" and once for the revisions section, each time in a fresh Download band.
TEST_F(FillingTest, TopHeadingsAreNotShownOutsideTheRevisionsBand)
{
    // Reached as the ancestors of documents, and as appended nodes.
    for (const QString& what : {QString("*"), QString("//revisions")}) {
        SCOPED_TRACE(what.toStdString());
        place(Band::Download);
        list().Append(what);
        // Sequence headings are keyed by their id ("R0001"); the headings below them are roots.
        for (const QString& heading : {QString("R0001"), QString("R0002")})
            EXPECT_FALSE(list().NodeExists(heading)) << heading.toStdString();
        ASSERT_TRUE(treeNode("Fh-1"));
        EXPECT_EQ(treeNode("Fh-1")->parentNode(), nullptr);
        // With "*" the tree also holds lifecycle and snapshot folders, so its full shape is only
        // compared for the revisions-only fill.
        if (what != "*") {
            EXPECT_EQ(treeShape(), (QStringList{"Fh-1", "  Ld1", "  Ld6"}));
        }
    }
}

// This covers an empty string, an XPath with no match, a malformed XPath, the bare document
// element, the lifecycle section in the Snap Shot band, and an object that is not a node.
TEST_F(FillingTest, WhatSelectsNothingShowableAddsNothing)
{
    place(Band::SnapShot);
    const QVariant items[] = {QString(),
                              QString("//leaf[@id='none']"),
                              QString("//leaf[["),
                              QVariant::fromValue(doc.documentElement()),
                              QString("/mirv/lifecycle"),
                              QVariant::fromValue(&host)};
    for (const QVariant& item : items) {
        list().Append(item);
        EXPECT_EQ(list().theList()->itemCount(), 0) << item.toString().toStdString();
        EXPECT_EQ(list().theTree()->nodeCount(), 0) << item.toString().toStdString();
    }
}

// Appending one leaf alone creates its m1 and h11 folders above it.
TEST_F(FillingTest, OneDocumentBringsItsFoldersOutermostFirst)
{
    place(Band::Download);
    list().Append("//snapshot//leaf[@id='d2']");
    EXPECT_EQ(listKeys(), QStringList{"Ld2"});
    EXPECT_EQ(treeShape(), (QStringList{"Fm1", "  Fh11", "    Ld2"}));
    // The same document again is skipped whole.
    list().Append("//snapshot//leaf[@id='d2']");
    // The tree keeps its three nodes, so the folders are not duplicated either.
    EXPECT_EQ(list().theList()->itemCount(), 1);
    EXPECT_EQ(list().theTree()->nodeCount(), 3);
}

// In this band folder keys get "-" plus the top value appended, so the two h-1 headings become
// Fh-1-0001 and Fh-1-0002 and the sequence nodes stay in the tree.
TEST_F(FillingTest, RevisionsBandKeysFoldersBySequence)
{
    fill(Band::Revisions, "//revisions");
    EXPECT_EQ(treeShape(), (QStringList{"R0001-0001", "  Fh-1-0001", "    Ld1", "R0002-0002",
                                        "  Fh-1-0002", "    Ld6"}));
    EXPECT_EQ(listKeys(), (QStringList{"Ld1", "Ld6"}));
}

TEST_F(FillingTest, RevisionsBandFindsTheFoldersItShowsByTheirSequenceKeys)
{
    fill(Band::Revisions, "//revisions");
    const std::shared_ptr<QObject> headingRecord = treeNode("Fh-1-0001")->tag();
    // The shown folders of sequence 0001 again, without the token a new record needs: a
    // document below them is placed only if the band finds its folder already shown.
    XmlDocument later;
    ASSERT_TRUE(later.loadXML(R"(<mirv><revisions>
      <node id="R0001" top="0001" title="Sequence 0001">
        <node id="h-1" top="0001" title="Heading with dash">
          <leaf id="d7" top="0001" title="Late letter" href="0001/m1/late.pdf"
                variation="current" operation="new" filesize="30"/>
        </node>
      </node>
    </revisions></mirv>)"));
    // The leaves come from a separate document, and d7 still lands under the Fh-1-0001 folder that
    // is already shown.
    list().Append(QVariant::fromValue(later.selectNodes("//leaf")));
    EXPECT_EQ(treeShape(), (QStringList{"R0001-0001", "  Fh-1-0001", "    Ld1", "    Ld7",
                                        "R0002-0002", "  Fh-1-0002", "    Ld6"}));
    EXPECT_EQ(listKeys(), (QStringList{"Ld1", "Ld6", "Ld7"}));
    // The reused folder keeps its original record object instead of getting a new one.
    EXPECT_EQ(treeNode("Fh-1-0001")->tag(), headingRecord);
}

// The LifeCycle band admits a folder only while firstNodeFlag is set.
TEST_F(FillingTest, LifeCycleBandAdmitsOnlyTheFirstFolder)
{
    place(Band::LifeCycle);
    list().Append("//lifecycle//node[@id='lh11']");
    // Without firstNodeFlag the folder and everything in it stay out (its ancestors come
    // first, as for any element).
    EXPECT_FALSE(list().NodeExists("Flh11"));
    EXPECT_EQ(list().theList()->itemCount(), 0);

    setByName(&list(), "firstNodeFlag", true);
    list().Append("//lifecycle//node[@id='lh11']");
    // One Append clears the flag, so each setting admits a single folder.
    EXPECT_FALSE(list().firstNodeFlag());
    // The module above is added as an ancestor; the nested heading is skipped.
    EXPECT_EQ(treeShape(), (QStringList{"Flm1", "  Flh11", "    Lv1", "    Lv2", "    Lv3"}));
    // The admitted folder is expanded, and its version rows show the variation in parentheses in
    // the tree but not in the list.
    EXPECT_TRUE(treeNode("Flh11")->isExpanded());
    EXPECT_EQ(treeNode("Lv1")->text(), "Cover v1 (replaced)");
    // A "replaced" version is drawn blue and the deleted v3 red.
    EXPECT_EQ(treeNode("Lv1")->foreColor(), QColor(0, 0, 255));
    EXPECT_EQ(treeNode("Lv3")->foreColor(), QColor(255, 0, 0));
    EXPECT_EQ(treeNode("Lv2")->text(), "Cover v2 (current)");
    EXPECT_EQ(listItem("Lv2")->text(), "Cover v2");
}

// A list built and initialised directly, with no band and null focus targets, accepts nothing even
// for "*".
TEST_F(FillingTest, ListOutsideABandAddsNothing)
{
    MIRVVList loose;
    // The selection timer is stopped at once so that it cannot fire during the test.
    loose.TimerSelection()->stop();
    loose.InitState(QVariant::fromValue(doc.documentElement()), "bone", "user", nullptr, nullptr);
    loose.Append("*");
    EXPECT_EQ(loose.theList()->itemCount(), 0);
}

// The prefix goes on document text in both views but never on folder text.
TEST_F(FillingTest, EntryTextPrefixMarksDocumentsNotFolders)
{
    place(Band::Download);
    list().setEntryTextPrefix("c: ");
    list().Append("//snapshot//leaf[@id='d1']");
    EXPECT_EQ(listItem("Ld1")->text(), "c: Cover Letter");
    EXPECT_EQ(treeNode("Ld1")->text(), "c: Cover Letter");
    EXPECT_EQ(treeNode("Fh11")->text(), "Cover");
}

TEST_F(FillingTest, ButtonPropertiesShowAndHideTheirButtons)
{
    place(Band::Download);
    ToolBar* tool = list().Tool();
    struct Case {
        const char* property;
        QStringList buttons;
    } cases[] = {
        {"DownloadButton", {"DownloadItems"}},
        {"RemoveButtons", {"RemoveSelectedItem", "RemoveAllItems", "Separator01"}},
        {"PrintButton", {"PrintItems"}},
        {"SubmitButton", {"SubmitToAgency"}},
        {"OpenButton", {"OpenDocument"}},
    };
    for (const Case& c : cases) {
        // Each property goes 0, 1, 0, so both showing and hiding are checked starting from the
        // other state.
        for (int value : {0, 1, 0}) {
            setByName(&list(), c.property, value);
            for (const QString& button : c.buttons)
                EXPECT_EQ(tool->isButtonVisible(button), value != 0)
                    << c.property << " " << button.toStdString();
        }
    }
    // Setting a document frame shows OpenDocument even though OpenButton was last set to 0.
    list().DocumentFrame(&host);
    EXPECT_TRUE(tool->isButtonVisible("OpenDocument"));
}

TEST_F(FillingTest, MirvKeepsTheDocumentElementAndFeedsTheSnapShotSelector)
{
    place(Band::SnapShot);
    // Given a node below the root, Mirv still stores the document element.
    list().Mirv(QVariant::fromValue(doc.selectSingleNode("//snapshot/node")));
    EXPECT_EQ(list().DomNode(), doc.documentElement());
    // The Snap Shot band's selector ends up with two roots, the last being the document element.
    ASSERT_EQ(banded->band->selector.roots.size(), 2);
    EXPECT_EQ(banded->band->selector.roots.last().value<XmlNode>(), doc.documentElement());

    list().Mirv(QVariant());
    EXPECT_TRUE(list().DomNode().isNull());

    // place() builds a new Download band, whose selector gets no roots.
    place(Band::Download);
    EXPECT_TRUE(banded->band->selector.roots.isEmpty());
}

// BeginTrans hides both views while a batch is filled.
TEST_F(FillingTest, BatchHidesViewsAndResetEmptiesThem)
{
    fill(Band::SnapShot, "//snapshot");
    list().BeginTrans();
    EXPECT_TRUE(list().theList()->isHidden());
    EXPECT_TRUE(list().theTree()->isHidden());
    list().EndTrans();
    EXPECT_FALSE(list().theList()->isHidden());
    // After EndTrans only the list view is visible again, and the tree stays hidden.
    EXPECT_TRUE(list().theTree()->isHidden());

    // Reset empties both views, shows the no-items status, and disables the remove-all and submit
    // buttons.
    list().Reset();
    EXPECT_EQ(list().theList()->itemCount(), 0);
    EXPECT_EQ(list().theTree()->nodeCount(), 0);
    EXPECT_EQ(list().Status()->text(), "There are no items.");
    EXPECT_FALSE(list().Tool()->isButtonEnabled("RemoveAllItems"));
    EXPECT_FALSE(list().Tool()->isButtonEnabled("SubmitToAgency"));
}

// The icon key combines a file-type part ("pdf", "mol", or "oth" for other extensions) with the
// status, keeping any " - appended" suffix.
TEST_F(FillingTest, SnapShotIconsExistForEveryKeyTheRecordsName)
{
    XmlDocument extra;
    ASSERT_TRUE(extra.loadXML(R"(<mirv><snapshot><node id="e" top="e" title="Extra" token="">
        <leaf id="e1" top="e" title="Molecule" href="e/a.mol" variation="current"
              operation="replace"/>
        <leaf id="e2" top="e" title="Appended" href="e/b.pdf" variation="current - appended"
              operation="append"/>
        <leaf id="e3" top="e" title="Other" href="e/c.doc" variation="current - appended"
              operation="append"/>
      </node></snapshot></mirv>)"));
    place(Band::SnapShot);
    list().Append(QVariant::fromValue(extra.selectSingleNode("//snapshot")));
    EXPECT_EQ(listKeys(), (QStringList{"Le1", "Le2", "Le3"}));
    EXPECT_EQ(listItem("Le1")->iconKey(), "mol-modified");
    EXPECT_EQ(listItem("Le2")->iconKey(), "pdf-modified - appended");
    EXPECT_EQ(treeNode("Le3")->imageKey(), "oth-modified - appended");
}

// The list is driven only through member names, in the same order the page uses.
TEST_F(FillingTest, PageDrivesTheListByMemberName)
{
    banded = std::make_unique<BandedList>(Band::Download);
    QObject* page = &list();
    FocusTarget previous, next;
    callByName(page, "InitState",
               {QVariant::fromValue(doc.documentElement()), "bone", "who",
                variantFromObject(&previous), variantFromObject(&next)});
    setByName(page, "SourceObj", variantFromObject(&host));
    setByName(page, "OpenButton", 1);
    callByName(page, "BeginTrans");
    callByName(page, "Append", {"//snapshot/node[@id='m2']"});
    callByName(page, "EndTrans");
    EXPECT_EQ(listKeys(), QStringList{"Ld3"});
    EXPECT_TRUE(callByName(page, "IsThereSuchLeaf", {"d3"}).toBool());
    callByName(page, "SelectDocument", {"d3"});
    // The selected snapshot document's XPath is built against the lifecycle section, with the id
    // in double quotes.
    EXPECT_EQ(getByName(page, "XPathOfSelectedItem").toString(),
              "/mirv/lifecycle//leaf[@id=\"d3\"]");
    EXPECT_TRUE(callByName(page, "EnsureFocused").toBool());
    // Opening hands the document to the source host, which records one entry ending in the leaf
    // id.
    callByName(page, "OpenDocument");
    ASSERT_EQ(host.shown.size(), 1);
    EXPECT_EQ(host.shown[0].last(), "d3");
}

} // namespace
} // namespace rv::testing
