// What the user does in the views: the selection events, focus hand-off, keys, the drag
// source, sorting, tree tooltips, the tree menu and selecting by id.
#include "DocListFixture.h"
#include "doclist/FullPathForm.h"
#include "platform/automation/AutomationError.h"
#include "platform/widgets/StatusLine.h"
#include "support/RecordingDragDriver.h"
#include "support/ScriptedModalDriver.h"
#include "support/ScriptedPopupMenuDriver.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>

namespace rv::testing {
namespace {

using SelectionTest = DocListTest;

// The selection timer is ticked by hand, and each tick reports module then document for a new
// selection, and nothing for an unchanged one or for none.
TEST_F(SelectionTest, ListSelectionRaisesModuleThenDocumentOncePerChange)
{
    // The expected events show d3 lying under module m2 and d1 under m1 in this snapshot.
    fill(Band::SnapShot, "//snapshot");
    // Each check reads the events of the ticks since the last take, so events from earlier steps
    // cannot leak into it.
    EventRecorder events(list());

    list().theList()->setSelectedItem(listItem("Ld3"));
    // Calling the timer slot directly makes each report happen at a known point, with no waiting
    // on a real timer.
    list().TimerSelection_Timer();
    EXPECT_EQ(events.take(), (QStringList{"module:m2", "document:d3"}));
    list().TimerSelection_Timer();
    EXPECT_TRUE(events.take().isEmpty()) << "the same selection is reported once";

    // Clearing the selection sends nothing: no event reports that nothing is selected.
    list().theList()->setSelectedItem(nullptr);
    list().TimerSelection_Timer();
    EXPECT_TRUE(events.take().isEmpty()) << "a selection that goes away is not reported";

    list().theList()->setSelectedItem(listItem("Ld1"));
    list().TimerSelection_Timer();
    EXPECT_EQ(events.take(), (QStringList{"module:m1", "document:d1"}));
    // Focus changes of the list make the next tick report the selection again.
    sendFocus(list().theList(), QEvent::FocusOut);
    list().TimerSelection_Timer();
    EXPECT_EQ(events.take(), (QStringList{"module:m1", "document:d1"}));
}

// Folder keys start with F, document keys with L, and the sequence entry with R; one tick per case
// must report exactly the expected events.
TEST_F(SelectionTest, TreeSelectionReportsFoldersAndDocumentsButNotSequences)
{
    fill(Band::Revisions, "//revisions");
    list().SwitchToTreeView();
    EventRecorder events(list());
    struct Case {
        const char* key;
        QStringList expected;
    } cases[] = {
        {"Fh-1-0002", {"module:0002"}},
        {"Ld6", {"module:0002", "document:d6"}},
        {"R0001-0001", {}},
    };
    for (const Case& c : cases) {
        list().theTree()->setSelectedNode(treeNode(c.key));
        list().TimerSelection_Timer();
        EXPECT_EQ(events.take(), c.expected) << c.key;
    }
    // The tree's focus changes do not re-report.
    sendFocus(list().theTree(), QEvent::FocusIn);
    list().TimerSelection_Timer();
    EXPECT_TRUE(events.take().isEmpty());
}

// InitState's last two arguments are the targets for focus going backwards and forwards.
TEST_F(SelectionTest, TabHandsTheFocusToThePageElements)
{
    fill(Band::SnapShot, "//snapshot");
    FocusTarget previous, next;
    list().InitState(QVariant(), "", "", &previous, &next);
    pressKey(list().theList(), Qt::Key_Tab);
    pressKey(list().theList(), Qt::Key_Tab, Qt::ControlModifier);
    // Plain Tab and Ctrl+Tab both hand the focus forward, which gives two calls.
    EXPECT_EQ(next.calls, 2);
    pressKey(list().theList(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(previous.calls, 1);
    EXPECT_EQ(next.calls, 2);

    // With no forward target, Tab must do nothing, and the backward target must not get the call.
    list().InitState(QVariant(), "", "", &previous, nullptr);
    pressKey(list().theList(), Qt::Key_Tab); // nothing to hand the focus to
    EXPECT_EQ(previous.calls, 1);
}

// Each step runs in order and sees the flag the step before left behind: a press or key with a
// modifier sets it, and a plain press, a key release or a focus change clears it.
TEST_F(SelectionTest, ModifierFlagFollowsTheLastPressAndClearsOnReleaseAndFocus)
{
    fill(Band::SnapShot, "//snapshot");
    // The band is shown so that rows have real geometry for centreOf to measure.
    showBand();
    KeyedListView* view = list().theList();
    KeyedTreeView* tree = list().theTree();
    const QPoint row = centreOf(view, listItem("Ld1"));
    struct Step {
        const char* what;
        std::function<void()> act;
        bool flag;
    } steps[] = {
        {"list press with Alt",
         [&] { sendMouse(view, QEvent::MouseButtonPress, row, Qt::LeftButton, Qt::AltModifier); },
         true},
        {"list press without", [&] { sendMouse(view, QEvent::MouseButtonPress, row); }, false},
        {"list key with Ctrl", [&] { pressKey(view, Qt::Key_Down, Qt::ControlModifier, false); },
         true},
        {"key release", [&] { pressKey(view, Qt::Key_Down, {}, true); }, false},
        {"tree key with Shift", [&] { pressKey(tree, Qt::Key_Up, Qt::ShiftModifier, false); },
         true},
        {"tree loses the focus", [&] { sendFocus(tree, QEvent::FocusOut); }, false},
        {"control press with Ctrl",
         [&] {
             // This press goes to the control itself rather than to one of its views, and it must
             // still set the flag.
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                               Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
             QApplication::sendEvent(&list(), &press);
         },
         true},
        {"list gets the focus", [&] { sendFocus(view, QEvent::FocusIn); }, false},
    };
    // The step name is streamed in, so a failure names the step where the flag went wrong.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(list().modifierFlag(), step.flag) << step.what;
    }
}

// Delete asks first: a No keeps the document, and a Yes removes it.
TEST_F(SelectionTest, DeleteKeyAsksBeforeRemoving)
{
    fill(Band::SnapShot, "//snapshot");
    list().theList()->setSelectedItem(listItem("Ld3"));
    ScriptedModalDriver driver;
    // The answers are given in order, No for the first message box and Yes for the second.
    driver.answerMessageBox(vbNo).answerMessageBox(vbYes);
    pressKey(list().theList(), Qt::Key_Delete);
    EXPECT_TRUE(list().IsThereSuchLeaf("d3"));
    pressKey(list().theList(), Qt::Key_Delete);
    EXPECT_FALSE(list().IsThereSuchLeaf("d3"));
    // Both prompts name the document by its title, Summary, and not by its id d3.
    EXPECT_EQ(driver.messageBoxTexts(),
              QStringList(2, "Are you sure to remove item: \"Summary\"?"));
}

// A double-click on a folder opens nothing, and one on a document hands its path, title and id to
// the host.
TEST_F(SelectionTest, DoubleClickOpensDocumentsOnly)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    list().SwitchToTreeView();
    // Events are processed so the tree has laid out its rows before any row centre is taken.
    QApplication::processEvents();
    list().theTree()->setSelectedNode(treeNode("Fm2"));
    sendMouse(list().theTree(), QEvent::MouseButtonDblClick,
              centreOf(list().theTree(), treeNode("Fm2")));
    EXPECT_TRUE(host.shown.isEmpty());
    // Ld3 lies under Fm2, so the tree is expanded to give that row a place on screen.
    list().theTree()->expandAll();
    list().theTree()->setSelectedNode(treeNode("Ld3"));
    sendMouse(list().theTree(), QEvent::MouseButtonDblClick,
              centreOf(list().theTree(), treeNode("Ld3")));
    ASSERT_EQ(host.shown.size(), 1);
    // Each shown entry holds the document's path, its title and its id, in that order.
    EXPECT_EQ(host.shown[0], (QStringList{"/subs/0003/m2/sum.xml", "Summary", "d3"}));
}

// In the list a drag starts on the first move after the press, even a one-pixel one, and carries
// only copy and plain text.
TEST_F(SelectionTest, ListDragStartsAtOnceWithTheLeafXPath)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    RecordingDragDriver drags;
    const QPoint at = centreOf(list().theList(), listItem("Ld2"));
    sendMouse(list().theList(), QEvent::MouseButtonPress, at);
    sendMouse(list().theList(), QEvent::MouseMove, at + QPoint(1, 0));
    ASSERT_EQ(drags.drags.size(), 1);
    EXPECT_EQ(drags.drags[0].text, "//leaf[@id=\"d2\"]");
    EXPECT_EQ(drags.drags[0].allowed, Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(drags.drags[0].formats, QStringList{"text/plain"});
    // Further moves while the button is still held must not start a second drag.
    sendMouse(list().theList(), QEvent::MouseMove, at + QPoint(2, 0));
    EXPECT_EQ(drags.drags.size(), 1) << "one press, one drag";
    sendMouse(list().theList(), QEvent::MouseButtonRelease, at);
}

// In the tree a press starts the drag timer, and until it fires a move only selects; once it has
// fired, the next move starts the drag.
TEST_F(SelectionTest, TreeDragNeedsTheHold)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    list().SwitchToTreeView();
    QApplication::processEvents();
    RecordingDragDriver drags;
    KeyedTreeView* tree = list().theTree();
    tree->expandAll();
    const QPoint at = centreOf(tree, treeNode("Fh11"));

    sendMouse(tree, QEvent::MouseButtonPress, at);
    // The press selects the folder at once, before any drag.
    EXPECT_EQ(tree->selectedNode(), treeNode("Fh11"));
    sendMouse(tree, QEvent::MouseMove, at + QPoint(3, 0));
    EXPECT_TRUE(drags.drags.isEmpty()) << "a quick press-and-move only selects";
    sendMouse(tree, QEvent::MouseButtonRelease, at);

    sendMouse(tree, QEvent::MouseButtonPress, at);
    // The timer runs from the press, and its tick stops it, which arms the drag for the next move.
    EXPECT_TRUE(list().TimerDragDrop()->isActive());
    list().TimerDragDrop_Timer();
    EXPECT_FALSE(list().TimerDragDrop()->isActive());
    sendMouse(tree, QEvent::MouseMove, at + QPoint(3, 0));
    ASSERT_EQ(drags.drags.size(), 1);
    // The drag text for folder key Fh11 selects the node whose id is h11, with the key's F prefix
    // dropped.
    EXPECT_EQ(drags.drags[0].text, "//node[@id=\"h11\"]");
    sendMouse(tree, QEvent::MouseButtonRelease, at);
}

// The drag carries the row that was pressed, and the selection stays there even though the pointer
// is over another row when the move starts the drag.
TEST_F(SelectionTest, TheMoveThatStartsADragSelectsNothingElse)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    RecordingDragDriver drags;

    // The pointer is over another row when the move starts the drag; the drag loop takes
    // the button's release.
    KeyedListView* view = list().theList();
    sendMouse(view, QEvent::MouseButtonPress, centreOf(view, listItem("Ld1")));
    sendMouse(view, QEvent::MouseMove, centreOf(view, listItem("Ld3")));
    ASSERT_EQ(drags.drags.size(), 1);
    EXPECT_EQ(drags.drags[0].text, "//leaf[@id=\"d1\"]");
    // The control, not its inner view, is the drag source.
    EXPECT_EQ(drags.drags[0].source, &list()) << "the drag comes from the control";
    EXPECT_EQ(view->selectedItem(), listItem("Ld1"));

    list().SwitchToTreeView();
    QApplication::processEvents();
    KeyedTreeView* tree = list().theTree();
    tree->expandAll();
    sendMouse(tree, QEvent::MouseButtonPress, centreOf(tree, treeNode("Fh11")));
    // The hold is ticked by hand before the move, so this move starts a drag rather than only
    // selecting.
    list().TimerDragDrop_Timer();
    sendMouse(tree, QEvent::MouseMove, centreOf(tree, treeNode("Ld2")));
    ASSERT_EQ(drags.drags.size(), 2);
    EXPECT_EQ(drags.drags[1].text, "//node[@id=\"h11\"]");
    EXPECT_EQ(tree->selectedNode(), treeNode("Fh11"));
}

// In the Revisions band each kind of tree entry has its own drag text.
TEST_F(SelectionTest, DragTextOfRevisionsEntries)
{
    fill(Band::Revisions, "//revisions");
    showBand();
    list().SwitchToTreeView();
    QApplication::processEvents();
    RecordingDragDriver drags;
    KeyedTreeView* tree = list().theTree();
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        // The folder id holds "-": it is taken whole from the record, not cut at the dash.
        {"Fh-1-0002", "//node[@id=\"h-1\" and @top=\"0002\"]"},
        {"R0001-0001", "//node[@top=\"0001\"]"},
        {"Ld6", "//leaf[@id=\"d6\"]"},
    };
    for (const Case& c : cases) {
        tree->expandAll();
        const QPoint at = centreOf(tree, treeNode(c.key));
        sendMouse(tree, QEvent::MouseButtonPress, at);
        list().TimerDragDrop_Timer();
        sendMouse(tree, QEvent::MouseMove, at + QPoint(3, 0));
        sendMouse(tree, QEvent::MouseButtonRelease, at);
        ASSERT_FALSE(drags.drags.isEmpty()) << c.key;
        EXPECT_EQ(drags.drags.takeLast().text, c.text);
        // What the drag carries selects the entry in the model.
        EXPECT_FALSE(doc.selectSingleNode(QString::fromLatin1(c.text)).isNull());
    }
}

// XPath 1.0 string literals have no escapes, so ids holding double quotes, single quotes, both, or
// quotes at each end test whether the built XPaths still select the right node.
TEST_F(SelectionTest, XPathsSelectEntriesWhoseIdsHoldQuotes)
{
    ASSERT_TRUE(doc.loadXML(R"(<mirv><lifecycle>
        <node id='q"f' top="q" title="Quoted folder" token="">
          <leaf id='q"1' top="q" title="Double" href="q/1.pdf" variation="current"/>
          <leaf id="q'2" top="q" title="Single" href="q/2.pdf" variation="current"/>
          <leaf id="q&quot;'3" top="q" title="Both" href="q/3.pdf" variation="current"/>
          <leaf id="&quot;4&quot;" top="q" title="Around" href="q/4.pdf" variation="current"/>
        </node></lifecycle></mirv>)"));
    // Filled from the lifecycle folder of the model loaded just above.
    fill(Band::Download, "//lifecycle/node");
    showBand();
    RecordingDragDriver drags;
    KeyedListView* view = list().theList();
    const QString ids[] = {"q\"1", "q'2", "q\"'3", "\"4\""};
    for (const QString& id : ids) {
        // The list key is L followed by the whole id, quotes included.
        KeyedListItem* item = listItem("L" + id);
        ASSERT_TRUE(item) << id.toStdString();
        sendMouse(view, QEvent::MouseButtonPress, centreOf(view, item));
        sendMouse(view, QEvent::MouseMove, centreOf(view, item) + QPoint(1, 0));
        sendMouse(view, QEvent::MouseButtonRelease, centreOf(view, item));
        ASSERT_FALSE(drags.drags.isEmpty()) << id.toStdString();
        // The drag text and XPathOfSelectedItem must each select the node with exactly this id;
        // the press has just selected the item.
        for (const QString& xpath : {drags.drags.takeLast().text, list().XPathOfSelectedItem()}) {
            const XmlNode found = doc.selectSingleNode(xpath);
            ASSERT_FALSE(found.isNull()) << xpath.toStdString();
            EXPECT_EQ(found.attribute("id"), id) << xpath.toStdString();
        }
    }

    list().SwitchToTreeView();
    // The folder's key is F followed by its quoted id.
    list().theTree()->setSelectedNode(treeNode("Fq\"f"));
    QApplication::processEvents();
    const QPoint at = centreOf(list().theTree(), treeNode("Fq\"f"));
    sendMouse(list().theTree(), QEvent::MouseButtonPress, at);
    list().TimerDragDrop_Timer();
    sendMouse(list().theTree(), QEvent::MouseMove, at + QPoint(1, 0));
    ASSERT_EQ(drags.drags.size(), 1);
    // The title shows that the XPath found the quoted folder itself.
    EXPECT_EQ(doc.selectSingleNode(drags.drags[0].text).attribute("title"), "Quoted folder");
}

// Entries put straight into the views with no record behind them must be passed over by selection,
// XPath, opening, drag, sort, status and tooltip.
TEST_F(SelectionTest, EntriesWithoutARecordAreSkipped)
{
    fill(Band::SnapShot, "//snapshot");
    // Entries that a failing step of the filling left without their record.
    KeyedListItem* bare = list().theList()->addItem("Lbare", "Bare", {}, {}, {"1"});
    list().theTree()->addRoot("Fbare", "Bare folder");
    list().theTree()->addChild("Fbare", "Lbare", "Bare");
    showBand();
    EventRecorder events(list());
    RecordingDragDriver drags;

    list().theList()->setSelectedItem(bare);
    list().TimerSelection_Timer();
    EXPECT_TRUE(events.take().isEmpty());
    // With no record there is no XPath, only an empty string.
    EXPECT_EQ(list().XPathOfSelectedItem(), "");
    EXPECT_TRUE(list().SelectedLeafXmlNode().isNull());
    const QPoint at = centreOf(list().theList(), bare);
    sendMouse(list().theList(), QEvent::MouseButtonPress, at);
    sendMouse(list().theList(), QEvent::MouseMove, at + QPoint(1, 0));
    sendMouse(list().theList(), QEvent::MouseButtonRelease, at);
    EXPECT_TRUE(drags.drags.isEmpty());
    list().OpenDocument();
    EXPECT_TRUE(host.shown.isEmpty());
    // Sorting by size keeps the bare entry, so the count stays at 5.
    emit list().theList()->columnClick(1);
    EXPECT_EQ(list().theList()->itemCount(), 5);
    list().CalculateStatusString();
    // The bare entry is counted among the 5 documents; the sizes add up to 3510 bytes, in the same
    // digit grouping as groupedNumberText.
    EXPECT_EQ(list().Status()->text(),
              "5 document(s) selected. Overall size is " + groupedNumberText(3510) + " bytes.");

    list().SwitchToTreeView();
    QApplication::processEvents();
    KeyedTreeView* tree = list().theTree();
    tree->expandAll();
    for (const char* key : {"Fbare", "Lbare"}) {
        tree->setSelectedNode(treeNode(key));
        list().TimerSelection_Timer();
        EXPECT_TRUE(events.take().isEmpty()) << key;
        EXPECT_TRUE(list().SelectedLeafXmlNode().isNull()) << key;
        list().OpenDocument();
        EXPECT_TRUE(host.shown.isEmpty()) << key;
        // The first move sets the tooltip from Fm1, so that the move onto the bare entry can be
        // seen to change nothing.
        sendMouse(tree, QEvent::MouseMove, centreOf(tree, treeNode("Fm1")), Qt::NoButton);
        sendMouse(tree, QEvent::MouseMove, centreOf(tree, treeNode(key)), Qt::NoButton);
        EXPECT_EQ(tree->toolTipText(), "m1-admin") << key << ": the tooltip stays as it was";
    }
}

// A press below the last row selects nothing, and with nothing selected a move starts no drag.
TEST_F(SelectionTest, DragWithNothingSelectedOffersNothing)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    RecordingDragDriver drags;
    const QPoint below(10, list().theList()->viewport()->height() - 2);
    sendMouse(list().theList(), QEvent::MouseButtonPress, below);
    sendMouse(list().theList(), QEvent::MouseMove, below + QPoint(3, 0));
    EXPECT_TRUE(drags.drags.isEmpty());
}

TEST_F(SelectionTest, SizeSortOrdersByNumberAlsoForLaterEntries)
{
    fill(Band::Download, "//snapshot");
    KeyedListView* view = list().theList();
    // The header's indicator shows the column and the way it is sorted.
    const auto indicator = [view] {
        return view->header()->isSortIndicatorShown()
                   ? std::pair(view->header()->sortIndicatorSection(),
                               view->header()->sortIndicatorOrder())
                   : std::pair(-1, Qt::AscendingOrder);
    };
    emit view->columnClick(1);
    // Column 1 sorts by size ascending on the first click.
    EXPECT_EQ(listKeys(), (QStringList{"Ld5", "Ld3", "Ld1", "Ld2"}));
    // The cell still shows plain digits, not the 20-digit zero-padded text that the record gives
    // for sorting.
    EXPECT_EQ(listItem("Ld2")->subItem(1), "2000") << "plain digits after the sort";
    EXPECT_EQ(indicator(), std::pair(1, Qt::AscendingOrder));
    emit view->columnClick(1);
    // A second click on the same column turns the order to descending.
    EXPECT_EQ(listKeys(), (QStringList{"Ld2", "Ld1", "Ld3", "Ld5"}));
    EXPECT_EQ(indicator(), std::pair(1, Qt::DescendingOrder));

    // 900 has fewer digits than 1000, so text order would put it first.
    list().Append("//leaf[@id='v1']");
    list().Append("//leaf[@id='v4']");
    EXPECT_EQ(listKeys(), (QStringList{"Ld2", "Ld1", "Lv1", "Ld3", "Ld5", "Lv4"}));

    // A click on another column sorts by it ascending and moves the indicator there.
    emit view->columnClick(0);
    EXPECT_EQ(listKeys(), (QStringList{"Ld2", "Ld1", "Lv1", "Lv4", "Ld5", "Ld3"}));
    EXPECT_EQ(indicator(), std::pair(0, Qt::AscendingOrder));
}

// The tree's tooltip comes from the entry under the pointer and is cleared over empty space.
TEST_F(SelectionTest, TreeTooltipFollowsThePointer)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    list().SwitchToTreeView();
    QApplication::processEvents();
    KeyedTreeView* tree = list().theTree();
    tree->expandAll();
    sendMouse(tree, QEvent::MouseMove, centreOf(tree, treeNode("Fm1")), Qt::NoButton);
    // A folder's tooltip is its token text.
    EXPECT_EQ(tree->toolTipText(), "m1-admin");
    sendMouse(tree, QEvent::MouseMove, centreOf(tree, treeNode("Ld1")), Qt::NoButton);
    // A document shows the same tooltip in the tree as in the list.
    EXPECT_EQ(tree->toolTipText(), listItem("Ld1")->toolTip());
    sendMouse(tree, QEvent::MouseMove, QPoint(5, tree->viewport()->height() - 2), Qt::NoButton);
    EXPECT_TRUE(tree->toolTipText().isEmpty());
}

// The scripted driver picks one item per menu shown, in order: nothing, then expand all, then
// collapse all.
TEST_F(SelectionTest, TreeMenuOffersWhatApplies)
{
    // Placed but not filled, so the first menu opens over an empty tree.
    place(Band::SnapShot);
    showBand();
    list().SwitchToTreeView();
    ScriptedPopupMenuDriver menus({"", "mnuTreeExpandAll", "mnuTreeCollapseAll"});
    KeyedTreeView* tree = list().theTree();
    sendMouse(tree, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    ASSERT_EQ(menus.shown.size(), 1);
    EXPECT_TRUE(menus.shown[0].enabled.isEmpty()) << "nothing applies to an empty tree";

    list().Append("//snapshot");
    QApplication::processEvents();
    // The right-click on Fm1 selects nothing, and the menu's expand all then runs.
    sendMouse(tree, QEvent::MouseButtonPress, centreOf(tree, treeNode("Fm1")), Qt::RightButton);
    EXPECT_EQ(tree->selectedNode(), nullptr) << "a right click does not select";
    EXPECT_EQ(menus.shown[1].enabled, (QStringList{"mnuTreeExpandAll", "mnuTreeCollapseAll"}));
    EXPECT_TRUE(treeNode("Fh11")->isExpanded());
    // Expand all opens only folders that have children.
    EXPECT_FALSE(treeNode("Fh12")->isExpanded()) << "an empty folder stays as it is";

    // Collapse all closes nested folders too, not just the top level.
    sendMouse(tree, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_FALSE(treeNode("Fh11")->isExpanded());
    EXPECT_FALSE(treeNode("Fm1")->isExpanded());
}

// The full-path dialog, opened from the tree menu, shows the selected document's levels from
// module down to title.
TEST_F(SelectionTest, FullPathDialogShowsOneLevelPerLine)
{
    fill(Band::SnapShot, "//snapshot");
    showBand();
    list().SwitchToTreeView();
    list().theTree()->setSelectedNode(treeNode("Ld2"));
    ScriptedPopupMenuDriver menus({"mnuTreeDisplayFullPath"});
    ScriptedModalDriver driver;
    QString caption, info;
    // The callback runs when the frmFullPath dialog is shown modally, reads it, then clicks Close
    // so the modal call returns.
    driver.onModal(
        [&](QDialog& form) {
            caption = form.windowTitle();
            info = static_cast<frmFullPath&>(form).txtInfo()->toPlainText();
            static_cast<frmFullPath&>(form).cmClose()->click();
        },
        "frmFullPath");
    // A right-click does not select, so the menu acts on Ld2, chosen above.
    sendMouse(list().theTree(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(caption, "Info: Full Path for Application Form");
    // Splitting on an optional carriage return accepts either line ending.
    EXPECT_EQ(info.split(QRegularExpression("\r?\n")),
              (QStringList{"Module 1", "Cover", "Application Form"}));
}

// Lookups by id are exact and leave the selection alone when the id is not found; switching views
// carries the selection over.
TEST_F(SelectionTest, SelectionByIdInBothViews)
{
    fill(Band::SnapShot, "//snapshot");
    EXPECT_TRUE(list().IsThereSuchLeaf("d1"));
    EXPECT_FALSE(list().IsThereSuchLeaf("D1")) << "ids compare exactly";
    EXPECT_EQ(list().XPathOfSelectedItem(), "");

    list().EnsureVisibleLeaf("d3");
    EXPECT_EQ(list().theList()->selectedItem(), listItem("Ld3"));
    // Reading the property by name gives the same XPath as the method.
    EXPECT_EQ(getByName(&list(), "XPathOfSelectedItem").toString(),
              "/mirv/lifecycle//leaf[@id=\"d3\"]");
    EXPECT_EQ(list().SelectedLeafXmlNode(), doc.selectSingleNode("//snapshot//leaf[@id='d3']"));
    list().EnsureVisibleLeaf("none");
    EXPECT_EQ(list().theList()->selectedItem(), listItem("Ld3"));

    // In the list view SelectModule changes nothing, since the list holds only documents.
    list().SelectModule("m2"); // list view: nothing
    EXPECT_EQ(list().theList()->selectedItem(), listItem("Ld3"));
    list().SelectDocument("d1");
    EXPECT_EQ(list().theList()->selectedItem(), listItem("Ld1"));

    list().SwitchToTreeView();
    EXPECT_EQ(list().theTree()->selectedNode(), treeNode("Ld1")) << "the selection comes along";
    treeNode("Fm1")->setExpanded(true);
    // In the tree, selecting a module collapses the other modules, expands this one and selects
    // its folder.
    list().SelectModule("m2");
    EXPECT_FALSE(treeNode("Fm1")->isExpanded());
    EXPECT_TRUE(treeNode("Fm2")->isExpanded());
    EXPECT_EQ(list().theTree()->selectedNode(), treeNode("Fm2"));
    EXPECT_EQ(list().XPathOfSelectedItem(), "") << "a folder has no document XPath";
    EXPECT_TRUE(list().SelectedLeafXmlNode().isNull());

    list().SelectDocument("d2");
    EXPECT_EQ(list().theTree()->selectedNode(), treeNode("Ld2"));
    EXPECT_EQ(list().XPathOfSelectedItem(), "/mirv/lifecycle//leaf[@id=\"d2\"]");
    list().SelectDocument("missing");
    EXPECT_EQ(list().theTree()->selectedNode(), treeNode("Ld2"));

    // A document listed without a tree node cannot be shown in the tree.
    EXPECT_THROW(list().EnsureVisibleLeaf("d5"), AutomationError);
}

// A click on a folder with children toggles it; Fh12 has none and stays closed.
TEST_F(SelectionTest, NodeClickTogglesFoldersWithChildren)
{
    fill(Band::SnapShot, "//snapshot");
    KeyedTreeView* tree = list().theTree();
    emit tree->nodeClick(treeNode("Fm1"));
    EXPECT_TRUE(treeNode("Fm1")->isExpanded());
    emit tree->nodeClick(treeNode("Fm1"));
    EXPECT_FALSE(treeNode("Fm1")->isExpanded());
    emit tree->nodeClick(treeNode("Fh12"));
    EXPECT_FALSE(treeNode("Fh12")->isExpanded());
}

} // namespace
} // namespace rv::testing
