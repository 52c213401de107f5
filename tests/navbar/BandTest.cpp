/*
 * Drives the navigation bar's bands, as the fixture builds them from its XML model, through mouse,
 * keyboard and drag-and-drop events. Bands are fetched by getter name, and the active band is
 * checked by object name after each step. Tests that alter the model text load it into doc before
 * calling build, so the bar sees the change. Timer slots such as TimerSelection_Timer are called
 * directly instead of waiting for the timer.
 */
#include "BarFixture.h"
#include "navbar/SimpleSelector.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace rv::testing {
namespace {

using BandTest = BarTest;

TEST_F(BandTest, ClosingTheOpenBandOpensTheNext)
{
    build();
    // Closing Snap Shot opens Revisions when nothing is selected, otherwise Life Cycle with every
    // version in the selected document's thread; d1 gives Lv1 and Ld1, 1900 bytes together, so the
    // status counts 2 documents.
    struct Case {
        const char* selected; // a Snap Shot document, or "" for none
        const char* opened;
        QStringList lifeCycleKeys;
        qint64 lifeCycleBytes;
    };
    const Case cases[] = {
        {"", "RevisionsBand", {}, 0},
        {"d1", "LifeCycleBand", {"Lv1", "Ld1"}, 1900}, // every version of thread t1
        {"xd1", "LifeCycleBand", {"Lxd1"}, 500},
    };
    for (const Case& c : cases) {
        clickOn(band("SnapShot")->ImageOpen());
        ASSERT_EQ(activeName(), "SnapShotBand");
        // Clears the selection left by the previous case, so the empty case really closes with
        // nothing selected.
        band("SnapShot")->Ctoc()->theTree()->setSelectedNode(nullptr);
        if (*c.selected)
            selectInSnapShot(c.selected);
        clickOn(band("SnapShot")->ImageClose());
        EXPECT_EQ(activeName(), c.opened) << c.selected;
        EXPECT_FALSE(band("SnapShot")->Expanded());
        EXPECT_EQ(bar->PreviousBand(), band("SnapShot"));
        if (QString(c.opened) == "LifeCycleBand") {
            EXPECT_EQ(keysOf(*band("LifeCycle")->Ctoc()), c.lifeCycleKeys) << c.selected;
            // The status line counts the versions listed.
            EXPECT_EQ(band("LifeCycle")->Ctoc()->Status()->text(),
                      QString("%1 document(s) selected. Overall size is %2 bytes.")
                          .arg(c.lifeCycleKeys.size())
                          .arg(groupedNumberText(c.lifeCycleBytes)))
                << c.selected;
        }
    }
}

TEST_F(BandTest, OpeningABandClosesTheActiveOneOnly)
{
    build();
    // Drops the activations logged while building, so only the click below is counted.
    listener.activated.clear();
    clickOn(band("PrintList")->ImageOpen());
    EXPECT_EQ(activeName(), "PrintListBand");
    int open = 0;
    for (MirvBand* each : bar->findChildren<MirvBand*>())
        open += each->Expanded() ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(listener.activated, QStringList{"PrintListBand"});
    // The open band takes the bar's height less the other title bars.
    const int title = band("SnapShot")->titleHeight();
    // Every other band keeps just its title bar, and the open one takes 600 less five title
    // heights.
    EXPECT_EQ(band("PrintList")->height(), 600 - 5 * title);
    EXPECT_EQ(band("SnapShot")->height(), title);
    // Opening it again changes nothing.
    band("PrintList")->Expand(false);
    EXPECT_EQ(listener.activated, QStringList{"PrintListBand"});
}

TEST_F(BandTest, LifeCycleFollowsOnlySnapShotAndRevisions)
{
    build();
    selectInSnapShot("d1");
    clickOn(band("DownloadList")->ImageOpen());
    clickOn(band("LifeCycle")->ImageOpen());
    // Life Cycle records Download List as its predecessor but fills only after Snap Shot or
    // Revisions, so the d1 selection is ignored here.
    EXPECT_EQ(bar->PreviousBand(), band("DownloadList"));
    EXPECT_TRUE(keysOf(*band("LifeCycle")->Ctoc()).isEmpty());

    band("revisions")->Ctoc()->SelectDocument("r1");
    clickOn(band("revisions")->ImageOpen());
    clickOn(band("LifeCycle")->ImageOpen());
    // A Revisions document that the lifecycle does not hold leaves the list empty.
    EXPECT_TRUE(keysOf(*band("LifeCycle")->Ctoc()).isEmpty());
    EXPECT_EQ(activeName(), "LifeCycleBand");
    EXPECT_TRUE(band("LifeCycle")->Expanded());
}

TEST_F(BandTest, ALifecycleLeafWithoutThreadIsItsOwnOnlyVersion)
{
    // The form's lifecycle leaf loses its thread; the snapshot still lists the form.
    QString model = QString::fromUtf8(kNavbarModel);
    model.replace(R"(<leaf id="xd1" thread="t2" top="m1" title="Form ~~ A" href="0002/m1/form.pdf"
            variation="current")",
                  R"(<leaf id="xd1" top="m1" title="Form ~~ A" href="0002/m1/form.pdf"
            variation="current")");
    ASSERT_TRUE(doc.loadXML(model));
    // Checks that the text replacement took hold before building; otherwise the test would run on
    // the unchanged model.
    ASSERT_TRUE(
        doc.selectSingleNode("/mirv/lifecycle//leaf[@id='xd1']").attributeText("thread").isEmpty());
    build();
    selectInSnapShot("xd1");
    clickOn(band("SnapShot")->ImageClose());
    EXPECT_EQ(activeName(), "LifeCycleBand");
    // Without a thread the leaf is listed alone, keyed L plus its id.
    EXPECT_EQ(keysOf(*band("LifeCycle")->Ctoc()), QStringList{"Lxd1"});
}

TEST_F(BandTest, IdsAndThreadsHoldingQuotesStillFindTheirVersions)
{
    // Every id and thread of the form holds a double quote; the lifecycle has two versions.
    QString model = QString::fromUtf8(kNavbarModel);
    // The &quot; entities decode to double quotes in the loaded values, so the bands must find
    // nodes by ids that hold a quote.
    model.replace(R"(id="xd1" thread="t2")", R"(id="x&quot;1" thread="t&quot;2")");
    // v1 is moved into the form's thread, giving that thread two versions, v"0 and x"1.
    model.replace(R"(<leaf id="v1" thread="t1")", R"(<leaf id="v&quot;0" thread="t&quot;2")");
    model.replace(R"(<node id="m1" top="m1")", R"(<node id="m&quot;1" top="m1")");
    ASSERT_TRUE(doc.loadXML(model));
    build();
    SimpleSelector* selector = band("SnapShot")->SelectorControl();
    selector->SelectModule("m\"1");
    EXPECT_EQ(selector->comboDocument()->count(), 2);
    selectInSnapShot("x\"1");
    clickOn(band("SnapShot")->ImageClose());
    EXPECT_EQ(activeName(), "LifeCycleBand");
    EXPECT_EQ(keysOf(*band("LifeCycle")->Ctoc()), (QStringList{"Lv\"0", "Lx\"1"}));
}

TEST_F(BandTest, ABarReleasedWithoutDisposeTakesItsBandsAlong)
{
    build();
    selectInSnapShot("d1");
    clickOn(band("SnapShot")->ImageClose());
    QPointer<MirvBand> lifeCycle = band("LifeCycle");
    // Releases the bar without Dispose; the QPointer turns null once the band is destroyed, so the
    // band goes with the bar.
    bar.reset();
    EXPECT_TRUE(lifeCycle.isNull());
}

TEST_F(BandTest, OnlyListBandsTakeDrops)
{
    build("Sponsor1-3");
    const char* const getters[] = {"SnapShot",  "LifeCycle",    "revisions", "DownloadList",
                                   "PrintList", "SelectedList", "SearchList"};
    for (const char* getter : getters) {
        MirvBand* target = band(getter);
        const bool takes = target->AllowDrop();
        QMimeData data;
        // The payload is an XPath into the model naming the Snap Shot leaf d1.
        data.setText("/mirv/snapshot//leaf[@id='d1']");
        for (QWidget* onto : {target->TitleBar(), static_cast<QWidget*>(target->labCaption())}) {
            QDragEnterEvent over(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data,
                                 Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(onto, &over);
            // Drag-enter on the title bar and on the caption is accepted exactly when the band
            // allows drops, and then as a copy.
            EXPECT_EQ(over.isAccepted(), takes) << getter;
            if (takes) {
                EXPECT_EQ(over.dropAction(), Qt::CopyAction);
            }
        }
        // Taken after the drag-enter events, so those must not change the list either.
        const QStringList before = keysOf(*target->Ctoc());
        // Text that is no XPath into the model, as another program may drop it, adds nothing.
        QMimeData stray;
        stray.setText("a note ((");
        EXPECT_NO_THROW(target->TitleBar_OLEDragDrop(stray)) << getter;
        EXPECT_EQ(keysOf(*target->Ctoc()), before) << getter;
        // The drop event on the caption reaches the title bar's handler.
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target->labCaption(), &drop);
        if (takes) {
            // The dropped leaf appears keyed Ld1, the only entry in the list.
            EXPECT_EQ(keysOf(*target->Ctoc()), QStringList{"Ld1"}) << getter;
            // Dropping the same document again adds nothing.
            target->TitleBar_OLEDragDrop(data);
            EXPECT_EQ(keysOf(*target->Ctoc()), QStringList{"Ld1"}) << getter;
        } else {
            EXPECT_EQ(keysOf(*target->Ctoc()), before) << getter;
        }
    }
}

TEST_F(BandTest, ButtonsShowTheirFrameUnderTheMouse)
{
    build();
    MirvBand* revisions = band("revisions");
    moveOver(revisions->ImageOpen());
    // The frame follows the mouse: leaving the open arrow for the caption drops it, and the close
    // arrow loses it when the mouse goes on to the title bar.
    EXPECT_TRUE(MirvBand::highlighted(revisions->ImageOpen()));
    moveOver(revisions->labCaption());
    EXPECT_FALSE(MirvBand::highlighted(revisions->ImageOpen()));
    moveOver(revisions->ImageClose());
    moveOver(revisions->TitleBar());
    EXPECT_FALSE(MirvBand::highlighted(revisions->ImageClose()));
}

TEST_F(BandTest, EnableClickShowsTheButtonForTheState)
{
    build();
    struct Case {
        const char* getter;
        bool openShown;
        bool closeShown;
    };
    // After build, Snap Shot is open and Revisions closed, so EnableClick shows only the close
    // arrow on the first and only the open arrow on the second; DisableClick hides both.
    const Case cases[] = {{"SnapShot", false, true}, {"revisions", true, false}};
    for (const Case& c : cases) {
        MirvBand* each = band(c.getter);
        callByName(each, "DisableClick");
        EXPECT_FALSE(each->ImageOpen()->isVisibleTo(each));
        EXPECT_FALSE(each->ImageClose()->isVisibleTo(each));
        callByName(each, "EnableClick");
        EXPECT_EQ(each->ImageOpen()->isVisibleTo(each), c.openShown) << c.getter;
        EXPECT_EQ(each->ImageClose()->isVisibleTo(each), c.closeShown) << c.getter;
    }
}

TEST_F(BandTest, SelectorAndSnapShotListKeepInStep)
{
    build();
    MirvBand* snapShot = band("SnapShot");
    MIRVVList* list = snapShot->Ctoc();
    SimpleSelector* selector = snapShot->SelectorControl();
    EXPECT_TRUE(selector->isVisibleTo(snapShot));
    EXPECT_FALSE(band("revisions")->SelectorControl()->isVisibleTo(band("revisions")));

    // The list's selection is mirrored into the selector.
    list->SelectDocument("xd1");
    // Runs the timer's slot at once, copying the list's selection into the selector's module and
    // document combos.
    list->TimerSelection_Timer();
    EXPECT_EQ(selector->comboModule()->currentText(), "Module 1");
    EXPECT_TRUE(
        selector->documentEntryAt(selector->comboDocument()->currentIndex()).endsWith("~~xd1"));

    // The user's choice in the selector is mirrored into the list, without an echo back.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Key Up moves the document combo from the xd1 entry to the d1 entry before it, which selects
    // d1 in the list.
    QApplication::sendEvent(selector->comboDocument(), &up);
    EXPECT_EQ(list->XPathOfSelectedItem(), R"(/mirv/lifecycle//leaf[@id="d1"])");
    // A further tick must leave d1 in place, showing that the selector's change did not bounce
    // back.
    list->TimerSelection_Timer();
    EXPECT_TRUE(
        selector->documentEntryAt(selector->comboDocument()->currentIndex()).endsWith("~~d1"));

    // Another band's list leaves the selector alone.
    band("revisions")->Ctoc()->SelectDocument("r1");
    clickOn(band("revisions")->ImageOpen());
    // A tick of the Revisions list, now the open one, leaves the selector on d1.
    band("revisions")->Ctoc()->TimerSelection_Timer();
    EXPECT_TRUE(
        selector->documentEntryAt(selector->comboDocument()->currentIndex()).endsWith("~~d1"));
}

TEST_F(BandTest, TheArrowsAreKeyboardButtonsAndTheBarIsNoTabStop)
{
    build();
    // Tab from a list goes on to the next band's arrow, never to the bar itself.
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    QLabel* open = band("PrintList")->ImageOpen();
    EXPECT_TRUE(open->focusPolicy() & Qt::TabFocus);
    // Space and Return each act as a click on an arrow: the same press opens Revisions, then Print
    // List.
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(band("revisions")->ImageOpen(), &press);
        EXPECT_EQ(activeName(), "RevisionsBand") << key;
        QApplication::sendEvent(open, &press);
        EXPECT_EQ(activeName(), "PrintListBand") << key;
    }
}

TEST(BandAloneTest, ABandWithoutOwnerOpensAndClosesQuietly)
{
    MirvBand first;
    MirvBand second;
    first.DefineNextElement(&second);
    second.DefinePreviousElement(&first);
    EXPECT_FALSE(first.Expanded());
    first.Expand();
    EXPECT_TRUE(first.Expanded());
    first.Collapse();
    EXPECT_FALSE(first.Expanded());
    // With no bar owning them, collapsing the first band still expands the one linked after it.
    EXPECT_TRUE(second.Expanded());
    EXPECT_EQ(first.height(), first.titleHeight());
    EXPECT_EQ(getByName(&first, "owner").value<QObject*>(), nullptr);
    // ReleaseLinks clears the link to the next band.
    first.ReleaseLinks();
    EXPECT_EQ(first.NextBand(), nullptr);
}

} // namespace
} // namespace rv::testing
