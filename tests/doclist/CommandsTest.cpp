// The toolbar commands: switching views, removing, the status line, downloading,
// printing and opening documents through the host or the outside program.
#include "DocListFixture.h"
#include "platform/automation/AutomationError.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"
#include "support/ScriptedModalDriver.h"
#include "transfer/QueuedEntries.h"

#include <QDialog>
#include <QTreeWidget>

namespace rv::testing {
namespace {

// Sizes here: z1 has no filesize, z2 has 0 and z3 has 3; the href a.pd of z3 is four characters,
// short enough for OpenDocument to ignore.
const char* const kSmallModel = R"(<mirv><snapshot>
  <node id="s1" top="s1" title="Small module" token="">
    <leaf id="z1" top="s1" title="Zero one" href="s/z1.pdf" variation="current"/>
    <leaf id="z2" top="s1" title="Zero two" href="s/z2.pdf" variation="current" filesize="0"/>
    <leaf id="z3" top="s1" title="Tiny href" href="a.pd" variation="current" filesize="3"/>
  </node>
</snapshot></mirv>)";

// Documents without an id (listed without a key), beside a keyed one.
const char* const kUnkeyedModel = R"(<mirv><snapshot>
  <node id="u1" top="u1" title="Unkeyed module" token="">
    <leaf top="u1" title="No id one" href="u/one.pdf" variation="current" filesize="10"/>
    <leaf top="u1" title="No id two" href="u/two.pdf" variation="current" filesize="20"/>
    <leaf id="k1" top="u1" title="Keyed" href="u/k.pdf" variation="current" filesize="40"/>
  </node>
  <node id="u2" top="u2" title="Other module" token="">
    <leaf top="u2" title="No id three" href="u/three.pdf" variation="current" filesize="80"/>
  </node>
</snapshot></mirv>)";

// Folders nested three deep above one document, and a document beside them.
const char* const kNestedModel = R"(<mirv><snapshot>
  <node id="a" top="a" title="Alpha" token="">
    <node id="b" top="a" title="Beta" token="">
      <leaf id="kept" top="a" title="Kept" href="a/kept.pdf" variation="current" filesize="1"/>
      <node id="c" top="a" title="Gamma" token="">
        <node id="d" top="a" title="Delta" token="">
          <leaf id="deep" top="a" title="Deep" href="a/deep.pdf" variation="current"/>
        </node>
      </node>
    </node>
  </node>
</snapshot></mirv>)";

// Two documents whose sizes add up beyond the currency range, and a small one.
const char* const kHugeModel = R"(<mirv><snapshot>
  <node id="h" top="h" title="Huge" token="">
    <leaf id="small" top="h" title="Small" href="h/small.pdf" filesize="5"/>
    <leaf id="big1" top="h" title="Big one" href="h/big1.pdf" filesize="900000000000000"/>
    <leaf id="big2" top="h" title="Big two" href="h/big2.pdf" filesize="900000000000000"/>
  </node>
</snapshot></mirv>)";

// Fixture helpers that drive the list widgets with the same click signal a user's click sends, so
// the selection handlers run. List keys are L or F followed by the id, for documents and folders.
class CommandsTest : public DocListTest {
protected:
    // Current text of the status line under the list.
    QString status() const { return list().Status()->text(); }
    bool enabled(const char* button) const { return list().Tool()->isButtonEnabled(button); }
    // Selects an entry and reports the click, as a click on the entry does.
    void selectInList(const char* key)
    {
        list().theList()->setSelectedItem(listItem(key));
        emit list().theList()->click();
    }
    void selectInTree(const char* key)
    {
        list().theTree()->setSelectedNode(treeNode(key));
        emit list().theTree()->click();
    }
    // Clicks the toolbar button as the user would.
    void click(const char* button) { list().Tool()->click(button); }
};

// Switching views shows one widget and hides the other, swaps which switch button is visible, and
// carries a selected document across to the other view.
TEST_F(CommandsTest, ToolbarButtonsSwitchViewsCarryingTheSelection)
{
    fill(Band::SnapShot, "//snapshot");
    ToolBar* tool = list().Tool();
    // The list view is shown first, so only the button that leads to the tree is visible.
    EXPECT_FALSE(tool->isButtonVisible("SwitchToListView"));
    selectInList("Ld2");
    click("SwitchToTreeView");
    EXPECT_FALSE(list().isListView());
    EXPECT_FALSE(list().theTree()->isHidden());
    EXPECT_TRUE(list().theList()->isHidden());
    EXPECT_TRUE(tool->isButtonVisible("SwitchToListView"));
    EXPECT_FALSE(tool->isButtonVisible("SwitchToTreeView"));
    EXPECT_EQ(list().theTree()->selectedNode(), treeNode("Ld2"));

    // A folder selected in the tree leaves the list's selection as it was.
    selectInTree("Fm2");
    click("SwitchToListView");
    EXPECT_TRUE(list().isListView());
    EXPECT_EQ(list().theList()->selectedItem(), listItem("Ld2"));
    EXPECT_FALSE(tool->isButtonVisible("SwitchToListView"));
    EXPECT_TRUE(tool->isButtonVisible("SwitchToTreeView"));
}

TEST_F(CommandsTest, StatusLineFollowsTheTotalSizeAndButtonsTheCount)
{
    // place sets up the download band without filling it; Append queues entries by XPath, and the
    // status line is read after EndTrans closes the batch.
    place(Band::Download);
    for (const char* id : {"d1", "d2", "d3"})
        list().Append(QString("//snapshot//leaf[@id='%1']").arg(id));
    list().EndTrans();
    // groupedNumberText uses the current locale's group separator, so this holds under any locale;
    // the check below pins the exact digits only where the separator is a comma.
    EXPECT_EQ(status(),
              "3 document(s) selected. Overall size is " + groupedNumberText(3500) + " bytes.");
    if (QLocale().groupSeparator() == u',') {
        EXPECT_EQ(status(), "3 document(s) selected. Overall size is 3,500 bytes.");
    }

    XmlDocument small;
    ASSERT_TRUE(small.loadXML(QString::fromUtf8(kSmallModel)));
    list().Reset();
    // Append also takes a node list wrapped in a QVariant and adds each selected leaf.
    list().Append(QVariant::fromValue(small.selectNodes("//leaf[starts-with(@id,'z')]")));
    list().EndTrans();
    // Sizes of 0 read as no items, while the buttons follow the item count.
    EXPECT_EQ(list().theList()->itemCount(), 3);
    // z1 has no size, z2 is 0 and z3 is 3, so the total is 3.
    EXPECT_EQ(status(),
              "3 document(s) selected. Overall size is " + groupedNumberText(3) + " bytes.");
    list().Reset();
    list().Append(QVariant::fromValue(small.selectNodes("//leaf[@id='z1' or @id='z2']")));
    list().EndTrans();
    // z1 and z2 total 0 bytes, so the status line reads as empty even though two entries are
    // listed, and the buttons that depend on the count stay enabled.
    EXPECT_EQ(status(), "There are no items.");
    EXPECT_TRUE(enabled("RemoveAllItems"));
    EXPECT_TRUE(enabled("DownloadItems"));
    EXPECT_TRUE(enabled("PrintItems"));
}

// Remove is enabled for any selected entry and Open only for documents; with nothing selected,
// both are off.
TEST_F(CommandsTest, RemoveAndOpenButtonsFollowTheSelectedEntry)
{
    fill(Band::SnapShot, "//snapshot");
    list().SwitchToTreeView();
    struct Case {
        const char* key;
        bool remove;
        bool open;
    } cases[] = {{"Fm1", true, false}, {"Ld1", true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        // A null key clears the selection before the click is reported.
        list().theTree()->setSelectedNode(c.key ? treeNode(c.key) : nullptr);
        emit list().theTree()->click();
        EXPECT_EQ(enabled("RemoveSelectedItem"), c.remove) << (c.key ? c.key : "none");
        EXPECT_EQ(enabled("OpenDocument"), c.open) << (c.key ? c.key : "none");
    }
}

// The first answer, No, leaves Ld3 in place. The second, Yes, removes it along with every folder
// left without documents, both Fm2 directly above it and Fh12.
TEST_F(CommandsTest, RemoveInListViewAsksThenCleansEmptyFolders)
{
    fill(Band::SnapShot, "//snapshot");
    selectInList("Ld3");
    ScriptedModalDriver driver;
    // Answers are consumed in order, one for each message box shown.
    driver.answerMessageBox(vbNo).answerMessageBox(vbYes);
    click("RemoveSelectedItem");
    EXPECT_TRUE(listItem("Ld3"));
    click("RemoveSelectedItem");
    EXPECT_FALSE(listItem("Ld3"));
    EXPECT_FALSE(treeNode("Ld3"));
    EXPECT_FALSE(treeNode("Fm2")) << "the folder left empty goes too";
    EXPECT_FALSE(treeNode("Fh12")) << "so does every empty folder";
    // Both presses asked for confirmation; index 1 is the prompt that was answered Yes, and it
    // quotes the entry's title, Summary.
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_EQ(driver.messageBoxes()[1].text, "Are you sure to remove item: \"Summary\"?");
    EXPECT_EQ(driver.messageBoxes()[1].title, "Remove");
    EXPECT_EQ(driver.messageBoxes()[1].style, vbYesNo | vbQuestion);
    EXPECT_EQ(status(),
              "3 document(s) selected. Overall size is " + groupedNumberText(3010) + " bytes.");
}

// Ld5 is listed but has no tree node; removing it must still take the list entry away and recount
// the remaining documents.
TEST_F(CommandsTest, RemovingADocumentWithoutTreeNodeStillRemovesIt)
{
    fill(Band::SnapShot, "//snapshot");
    ASSERT_FALSE(treeNode("Ld5"));
    selectInList("Ld5");
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbYes);
    click("RemoveSelectedItem");
    EXPECT_FALSE(listItem("Ld5"));
    EXPECT_EQ(status(),
              "3 document(s) selected. Overall size is " + groupedNumberText(3500) + " bytes.");
    EXPECT_FALSE(treeNode("Fh12"));
}

// Each case refills the snapshot, removes one tree entry with the Delete key, and compares the
// remaining list keys and the tree shape, where two spaces of indentation mark each level of
// depth.
TEST_F(CommandsTest, RemovingInTreeViewTakesExactlyTheDocumentsOfTheSubtree)
{
    struct Case {
        const char* key;
        const char* text;
        QStringList listed;
        QStringList tree;
    } cases[] = {
        // d5 has no tree node but is no document of the folder: it stays.
        {"Fm1", "Module 1", {"Ld3", "Ld5"}, {"Fm2", "  Ld3"}},
        // The folders left empty go too.
        {"Ld3", "Summary", {"Ld1", "Ld2", "Ld5"}, {"Fm1", "  Fh11", "    Ld1", "    Ld2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Refilled for each case so that each removal starts from the full snapshot.
        fill(Band::SnapShot, "//snapshot");
        list().SwitchToTreeView();
        selectInTree(c.key);
        ScriptedModalDriver driver;
        driver.answerMessageBox(vbYes);
        pressKey(list().theTree(), Qt::Key_Delete);
        EXPECT_EQ(driver.messageBoxTexts(),
                  QStringList{QString("Are you sure to remove item: \"%1\"?").arg(c.text)});
        EXPECT_EQ(listKeys(), c.listed);
        EXPECT_EQ(treeShape(), c.tree);
    }
    // Only the last case's state is checked here: after Ld3 goes, Ld1, Ld2 and Ld5 remain, the
    // same total as the removal in list view.
    EXPECT_EQ(status(),
              "3 document(s) selected. Overall size is " + groupedNumberText(3010) + " bytes.");
}

// Without ids, listItem and treeNode cannot reach the entries, so they are found by exact text in
// either widget. Removing the folder Other module also takes its only document, No id three, from
// the list.
TEST_F(CommandsTest, DocumentsWithoutAnIdAreRemovedInEitherView)
{
    // Entries are found by their text here: the documents have no key.
    const auto texts = [](const QList<QTreeWidgetItem*>& entries) {
        QStringList result;
        for (const QTreeWidgetItem* entry : entries)
            result << entry->text(0);
        return result;
    };
    struct Case {
        bool listView;
        const char* removed; // the text of the entry removed
        QStringList listed;
        QStringList tree; // texts, parents before children
    } cases[] = {
        {false,
         "No id two",
         {"No id one", "Keyed", "No id three"},
         {"Unkeyed module", "No id one", "Keyed", "Other module", "No id three"}},
        {true,
         "No id two",
         {"No id one", "Keyed", "No id three"},
         {"Unkeyed module", "No id one", "Keyed", "Other module", "No id three"}},
        {false,
         "Other module",
         {"No id one", "No id two", "Keyed"},
         {"Unkeyed module", "No id one", "No id two", "Keyed"}},
        {true,
         "No id three",
         {"No id one", "No id two", "Keyed"},
         {"Unkeyed module", "No id one", "No id two", "Keyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.removed) + (c.listView ? " in list view" : " in tree view"));
        // Loads the unkeyed model into the fixture's document before each fill, so that every case
        // starts from the same four documents.
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kUnkeyedModel)));
        fill(Band::SnapShot, "//snapshot");
        ASSERT_EQ(list().theList()->itemCount(), 4);
        QList<QTreeWidgetItem*> listed;
        for (int i = 0; i < list().theList()->itemCount(); ++i)
            listed << list().theList()->itemByIndex(i);
        if (c.listView) {
            const QList<QTreeWidgetItem*> hits =
                list().theList()->findItems(c.removed, Qt::MatchExactly);
            ASSERT_EQ(hits.size(), 1);
            // findItems returns base items; the cast relies on the list holding KeyedListItem
            // entries.
            list().theList()->setSelectedItem(static_cast<KeyedListItem*>(hits.first()));
        } else {
            list().SwitchToTreeView();
            const QList<QTreeWidgetItem*> hits =
                list().theTree()->findItems(c.removed, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(hits.size(), 1);
            list().theTree()->setSelectedNode(static_cast<KeyedTreeNode*>(hits.first()));
        }
        ScriptedModalDriver driver;
        driver.answerMessageBox(vbYes);
        // Delete goes to whichever widget holds the selection.
        pressKey(c.listView ? static_cast<QWidget*>(list().theList())
                            : static_cast<QWidget*>(list().theTree()),
                 Qt::Key_Delete);
        EXPECT_EQ(driver.messageBoxTexts(),
                  QStringList{QString("Are you sure to remove item: \"%1\"?").arg(c.removed)});
        listed.clear();
        for (int i = 0; i < list().theList()->itemCount(); ++i)
            listed << list().theList()->itemByIndex(i);
        EXPECT_EQ(texts(listed), c.listed);
        QList<QTreeWidgetItem*> nodes;
        // allNodes yields parents before their children, matching the order of c.tree.
        for (KeyedTreeNode* node : list().theTree()->allNodes())
            nodes << node;
        EXPECT_EQ(texts(nodes), c.tree);
    }
}

// Removing the only document under two nested folders takes both folders, bottom up, and stops at
// Beta, which still holds Kept.
TEST_F(CommandsTest, FoldersLeftEmptyGoLevelByLevel)
{
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kNestedModel)));
    fill(Band::SnapShot, "//snapshot");
    // Each level indents two spaces; ids become keys with an F or L prefix.
    ASSERT_EQ(treeShape(),
              (QStringList{"Fa", "  Fb", "    Lkept", "    Fc", "      Fd", "        Ldeep"}));
    selectInList("Ldeep");
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbYes);
    click("RemoveSelectedItem");
    // Delta empties first, then Gamma above it; Beta still holds a document.
    EXPECT_EQ(treeShape(), (QStringList{"Fa", "  Fb", "    Lkept"}));
    EXPECT_EQ(listKeys(), QStringList{"Lkept"});
}

// Two 900000000000000-byte documents plus the 5-byte one total 1800000000000005, beyond the
// Currency maximum of about 922337203685477.58, so the sum raises error 6 (overflow).
TEST_F(CommandsTest, ASizeSumBeyondTheCurrencyRangeLeavesTheStatusLineAsItWas)
{
    XmlDocument huge;
    ASSERT_TRUE(huge.loadXML(QString::fromUtf8(kHugeModel)));
    place(Band::Download);
    list().Append(QVariant::fromValue(huge.selectSingleNode("//leaf[@id='small']")));
    list().EndTrans();
    const QString before =
        "1 document(s) selected. Overall size is " + groupedNumberText(5) + " bytes.";
    ASSERT_EQ(status(), before);
    // BeginTrans opens a second batch on top of the list already shown.
    list().BeginTrans();
    list().Append(QVariant::fromValue(huge.selectNodes("//leaf[starts-with(@id,'big')]")));
    list().EndTrans();
    // The sum fails with the overflow error: the status line is not recomputed, and the batch
    // still ends with the list shown.
    EXPECT_EQ(list().theList()->itemCount(), 3);
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(list().theList()->isHidden());
    // resumeNext runs the call and returns the error it raised instead of stopping the test; a
    // direct recount fails the same way and leaves the text unchanged.
    EXPECT_EQ(resumeNext([&] { list().CalculateStatusString(); }).number, 6);
    EXPECT_EQ(status(), before);
}

// The first answer, No, keeps all four entries; the second clears both views, and with no items
// left the Remove All button turns off.
TEST_F(CommandsTest, RemoveAllAsksFirst)
{
    fill(Band::SnapShot, "//snapshot");
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbNo).answerMessageBox(vbYes);
    click("RemoveAllItems");
    EXPECT_EQ(list().theList()->itemCount(), 4);
    click("RemoveAllItems");
    EXPECT_EQ(list().theList()->itemCount(), 0);
    EXPECT_EQ(list().theTree()->nodeCount(), 0);
    EXPECT_EQ(status(), "There are no items.");
    EXPECT_EQ(driver.messageBoxTexts(), QStringList(2, "Are you sure to remove all items?"));
    EXPECT_FALSE(enabled("RemoveAllItems"));
}

TEST_F(CommandsTest, OpenDocumentAsksTheHost)
{
    fill(Band::SnapShot, "//snapshot");
    // The prePathArgs of 1 expected below matches the value passed to OpenButton here.
    list().OpenButton(1);
    showBand();
    selectInList("Ld1");
    click("OpenDocument");
    ASSERT_EQ(host.shown.size(), 1);
    // The host receives the document's path, its title and its id, without the L prefix of the
    // list key.
    EXPECT_EQ(host.shown[0], (QStringList{"/subs/0003/m1/cover.pdf", "Cover Letter", "d1"}));
    EXPECT_EQ(host.prePathArgs, QList<int>{1});

    // Shift held at the press: a new window.
    const QPoint at = centreOf(list().theList(), listItem("Ld2"));
    sendMouse(list().theList(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(list().theList(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(list().theList(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(host.newWindows, QStringList{"/subs/0003/m1/form.pdf"});
    EXPECT_EQ(host.shown.size(), 1);

    // A folder has no document to open.
    list().SwitchToTreeView();
    selectInTree("Fm1");
    // Called directly, because the toolbar Open button is disabled for folders.
    list().OpenDocument();
    EXPECT_EQ(host.shown.size(), 1);
}

TEST_F(CommandsTest, OpenDocumentIgnoresShortHrefs)
{
    XmlDocument small;
    ASSERT_TRUE(small.loadXML(QString::fromUtf8(kSmallModel)));
    place(Band::Download);
    list().Append(QVariant::fromValue(small.selectSingleNode("//leaf[@id='z3']")));
    // The entry is selectable without EndTrans closing the batch.
    selectInList("Lz3");
    list().OpenDocument();
    EXPECT_TRUE(host.shown.isEmpty());
}

// In the search results band, documents open through the tarrowin program in the library folder.
// d1, added under the c: prefix, gets the search phrase as an extra argument, and d2, added under
// m:, does not.
TEST_F(CommandsTest, SearchResultsOpenThroughTheOutsideProgram)
{
    place(Band::SearchResults);
    list().setLastSearchPhrase("heart failure; rm -rf");
    list().setEntryTextPrefix("c: ");
    list().Append("//snapshot//leaf[@id='d1']");
    list().setEntryTextPrefix("m: ");
    list().Append("//snapshot//leaf[@id='d2']");
    // The driver records program starts instead of launching anything.
    ScriptedModalDriver driver;
    const QString program = libraryFolder() + "/tarrowin";

    selectInList("Ld1");
    list().OpenDocument();
    selectInList("Ld2");
    list().OpenDocument();
    ASSERT_EQ(driver.programStarts().size(), 2u);
    EXPECT_EQ(driver.programStarts()[0].program, program);
    // The phrase is one argument of its own, passed as it is.
    EXPECT_EQ(driver.programStarts()[0].arguments,
              (QStringList{"/subs/0003/m1/cover.pdf", "heart failure; rm -rf"}));
    // The program is started without waiting for it to exit.
    EXPECT_FALSE(driver.programStarts()[0].waitForExit);
    EXPECT_EQ(driver.programStarts()[1].arguments, QStringList{"/subs/0003/m1/form.pdf"});
    EXPECT_TRUE(host.shown.isEmpty());

    // A web source is not opened by the program; a new window still is.
    for (const char* base : {"https://server/subs", "HTTP://server/subs"}) {
        host.base = base;
        list().OpenDocument();
        EXPECT_EQ(driver.programStarts().size(), 2u) << base;
    }
    // The press of Ctrl itself, as the platform sends it (the state before the press).
    pressKey(list().theList(), Qt::Key_Control, Qt::NoModifier, false);
    ASSERT_TRUE(list().modifierFlag());
    list().OpenDocument();
    // With the flag set, the document opens in a new window at the web base joined with the
    // entry's relative path.
    EXPECT_EQ(host.newWindows, QStringList{"HTTP://server/subs/m1/form.pdf"});
}

TEST_F(CommandsTest, DownloadFolderSegmentTakesTheBaseLastSegment)
{
    struct Case {
        const char* base;
        const char* segment;
    } cases[] = {
        {"C:/subs/0003", "0003/"},     {"C:/subs/0003/", "0003/"},      {"C:\\subs\\0003", "0003/"},
        {"C:\\subs\\0003\\", "0003/"}, {"http://host/a/0007", "0007/"}, {"0009", "0009/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(downloadFolderSegment(c.base), c.segment) << c.base;
}

TEST_F(CommandsTest, DownloadAsksForAFolderThenRunsTheDialog)
{
    fill(Band::SnapShot, "//snapshot");
    ScriptedModalDriver driver;
    // An empty answer from the folder picker counts as cancelled, so no download dialog opens.
    driver.answerFolder("");
    click("DownloadItems");
    ASSERT_EQ(driver.folderRequests().size(), 1u);
    EXPECT_EQ(driver.folderRequests()[0].title,
              "Select a folder where downloaded files should be stored");
    EXPECT_EQ(driver.folderRequests()[0].flags, 1);
    EXPECT_TRUE(driver.modalForms().empty()) << "a cancelled picker opens no dialog";

    QVariantMap seen;
    // The second run answers with a folder and reads frmDownload's properties before rejecting it;
    // the destination is the chosen folder plus the base's last segment, /tmp/out/ plus 0003/.
    driver.answerFolder("/tmp/out")
        .onModal(
            [&](QDialog& form) {
                for (const char* name : {"DestinationFolder", "SourceFolder", "DOMDocument"})
                    seen[name] = form.property(name);
                seen["count"] = form.property("DownloadList").value<QueuedListItems>().size();
                form.reject();
            },
            "frmDownload");
    list().SwitchToTreeView(); // the list's items go, whichever view is shown
    click("DownloadItems");
    EXPECT_EQ(seen["DestinationFolder"].toString(), "/tmp/out/0003/");
    EXPECT_TRUE(seen["SourceFolder"].toString().startsWith("/subs/0003"));
    EXPECT_EQ(seen["DOMDocument"].value<XmlNode>().nodeName(), "mirv");
    // All four list entries are queued even though the tree view is shown.
    EXPECT_EQ(seen["count"].toInt(), 4);
}

// Print hands over the list's four entries in list view and the tree's childless nodes in tree
// view; both give four rows here.
TEST_F(CommandsTest, PrintHandsTheListOrTheTreeLeaves)
{
    fill(Band::SnapShot, "//snapshot");
    ScriptedModalDriver driver;
    QList<int> rows;
    auto countRows = [&](QDialog& form) {
        // Counts the top-level rows of the first tree widget found on the print form.
        rows << form.findChild<QTreeWidget*>()->topLevelItemCount();
        form.reject();
    };
    driver.onModal(countRows, "frmPrint").onModal(countRows, "frmPrint");
    click("PrintItems");
    list().SwitchToTreeView();
    click("PrintItems");
    // The tree hands every childless node: three documents and the empty heading.
    EXPECT_EQ(rows, (QList<int>{4, 4}));
}

} // namespace
} // namespace rv::testing
