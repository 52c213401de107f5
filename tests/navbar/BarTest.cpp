/*
 * Checks MirvBar's behaviour through the fixture in BarFixture.h. Most tests call build(), then
 * act through by-name calls, synthetic key and mouse events and hand-ticked timers, and check the
 * active band, list keys, trace lines and what the recording host received. The first test shows
 * that the role has to be set before initialisation. The tests also cover the ring of bands, the
 * errors raised before bands exist, and what Dispose leaves behind. FavoritesFromBarTest adds
 * registry entries and scripts the modal favorites form to check the text that ShowFavoritesWindow
 * returns.
 */
#include "BarFixture.h"
#include "navbar/SimpleSelector.h"
#include "platform/automation/AutomationError.h"
#include "support/RecordingDragDriver.h"
#include "support/ScriptedModalDriver.h"
#include "support/TemporaryRegistry.h"

#include "platform/settings/RegistryStore.h"
#include "platform/widgets/ToolBar.h"
#include "shared/RegistrySettings.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace rv::testing {
namespace {

// Only the exact roles "Sponsor2-3" and "Sponsor1-3", set before DataObject, give seven bands.
// Lowercase "sponsor1-3" and "Reviewer" give six, and a role that arrives only after DataObject
// adds none.
TEST_F(BarTest, TheRoleDecidesWhetherSubsetToSubmitExists)
{
    struct Case {
        QString role;
        bool setFirst;
        int bands;
    };
    const Case cases[] = {
        {"Sponsor2-3", true, 7}, {"Sponsor1-3", true, 7},  {"sponsor1-3", true, 6},
        {"Reviewer", true, 6},   {"Sponsor1-3", false, 6},
    };
    for (const Case& c : cases) {
        // Each case uses its own bar rather than the fixture's, and disposes it at the end.
        MirvBar page;
        if (c.setFirst)
            page.CurrentUser(c.role);
        callByName(&page, "DataObject", {QVariant()});
        page.CurrentUser(c.role);
        EXPECT_EQ(getByName(&page, "BandsCount").toInt(), c.bands) << c.role.toStdString();
        page.Dispose();
    }
}

// Walking NextBand seven times from Snap Shot visits the rows in table order and comes back to
// Snap Shot, so the bands form a closed ring in this order.
TEST_F(BarTest, BandsFollowTheTableAndFormARing)
{
    build("Sponsor2-3");
    struct Row {
        const char* name;
        const char* caption;
        bool allowDrop;
        bool combos;
        bool tree;
        bool print, download, remove, open, submit;
    };
    const Row table[] = {
        {"SnapShotBand", "Snap Shot", false, true, true, 0, 0, 0, 1, 0},
        {"LifeCycleBand", "Life Cycle", false, false, true, 0, 0, 0, 1, 0},
        {"RevisionsBand", "Revisions", false, false, true, 0, 0, 0, 1, 0},
        {"DownloadListBand", "Download List", true, false, false, 0, 1, 1, 1, 0},
        {"PrintListBand", "Printing List", true, false, false, 1, 0, 1, 1, 0},
        {"SelectedListBand", "Subset to Submit", true, false, false, 0, 0, 1, 1, 1},
        {"SearchListBand", "Search Results", false, false, false, 1, 1, 0, 1, 0},
    };
    MirvBand* each = band("SnapShot");
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(each->objectName(), row.name);
        EXPECT_EQ(getByName(each, "caption").toString(), row.caption);
        // The links run both ways: the next band's previous band is this band.
        EXPECT_EQ(each->NextBand()->PreviousBand(), each);
        EXPECT_EQ(each->owner(), bar.get());
        EXPECT_EQ(each->AllowDrop(), row.allowDrop);
        EXPECT_EQ(each->Combos(), row.combos);
        EXPECT_EQ(each->Ctoc()->isListView(), !row.tree);
        const ToolBar* tool = each->Ctoc()->Tool();
        EXPECT_EQ(tool->isButtonVisible("PrintItems"), row.print);
        EXPECT_EQ(tool->isButtonVisible("DownloadItems"), row.download);
        EXPECT_EQ(tool->isButtonVisible("RemoveSelectedItem"), row.remove);
        // One flag stands for both remove buttons.
        EXPECT_EQ(tool->isButtonVisible("RemoveAllItems"), row.remove);
        EXPECT_EQ(tool->isButtonVisible("OpenDocument"), row.open);
        EXPECT_EQ(tool->isButtonVisible("SubmitToAgency"), row.submit);
        each = each->NextBand();
    }
    EXPECT_EQ(each, band("SnapShot"));
    EXPECT_EQ(activeName(), "SnapShotBand");
    EXPECT_TRUE(band("SnapShot")->Expanded());
    // build() reports exactly one activation, Snap Shot's.
    EXPECT_EQ(listener.activated, QStringList{"SnapShotBand"});
}

TEST_F(BarTest, ActivationIsReportedOnceTheListenerIsSet)
{
    // The listener is set before InitProperties, so the first activation reaches it.
    setByName(bar.get(), "Listener", variantFromObject(&listener));
    callByName(bar.get(), "InitProperties");
    EXPECT_EQ(listener.activated, QStringList{"SnapShotBand"});
    EXPECT_EQ(objectFromVariant(getByName(bar.get(), "ActiveBand")), band("SnapShot"));
    // A listener without the member changes nothing.
    QObject silent;
    // This object has no onBandActivated; activation still works when the listener cannot be
    // called.
    setByName(bar.get(), "Listener", variantFromObject(&silent));
    // A single press on a band's open image is enough to make that band active.
    clickOn(band("revisions")->ImageOpen());
    EXPECT_EQ(activeName(), "RevisionsBand");
}

TEST_F(BarTest, TheModelFillsTheListsAndTheSelector)
{
    build();
    // List keys are "L" plus the leaf id, so leaf d1 appears as "Ld1".
    EXPECT_EQ(keysOf(*band("SnapShot")->Ctoc()), (QStringList{"Ld1", "Lxd1"}));
    EXPECT_EQ(keysOf(*band("revisions")->Ctoc()), QStringList{"Lr1"});
    EXPECT_TRUE(keysOf(*band("DownloadList")->Ctoc()).isEmpty());
    EXPECT_EQ(band("SnapShot")->SelectorControl()->comboModule()->count(), 2);
    EXPECT_EQ(host.prePathArgs.size(), 0);
    // A second model refills the lists without creating bands again: what the lists show
    // already stays, what is new is added, and the lists keep the new model.
    QString model = QString::fromUtf8(kNavbarModel);
    // The replacement text has to match the model exactly; otherwise nothing changes and leaf d9,
    // key "Ld9", never appears.
    model.replace(R"(<node id="m2" top="m2" title="Module 2" token="m2"/>)",
                  R"(<node id="m2" top="m2" title="Module 2" token="m2">
                       <leaf id="d9" top="m2" title="Added" href="0003/m2/added.pdf"/>
                     </node>)");
    XmlDocument second;
    ASSERT_TRUE(second.loadXML(model));
    callByName(bar.get(), "MirvNode", {QVariant::fromValue(second)});
    // Still six bands: no role was given, and the second model creates none.
    EXPECT_EQ(bar->BandsCount(), 6);
    EXPECT_EQ(keysOf(*band("SnapShot")->Ctoc()), (QStringList{"Ld1", "Lxd1", "Ld9"}));
    EXPECT_EQ(keysOf(*band("revisions")->Ctoc()), QStringList{"Lr1"});
    EXPECT_TRUE(keysOf(*band("DownloadList")->Ctoc()).isEmpty());
    // These three lists now point at the second model's root element.
    for (const char* each : {"SnapShot", "LifeCycle", "SearchList"})
        EXPECT_EQ(band(each)->Ctoc()->DomNode(), second.documentElement()) << each;
}

TEST_F(BarTest, TracedMembersWriteTheirLines)
{
    callByName(bar.get(), "InitProperties");
    const QStringList first = traceLines();
    // The InitProperties pair wraps everything else: CreateBand is entered six times, and the
    // SearchList getter is traced while the SnapShot getter is not.
    EXPECT_EQ(first.first(), "ENTRY: MirvBar.InitProperties");
    EXPECT_EQ(first.last(), "EXIT: MirvBar.InitProperties");
    EXPECT_EQ(first.count("ENTRY: MirvBar.CreateBand"), 6);
    EXPECT_TRUE(first.contains("ENTRY: MirvBar.SearchList"));
    EXPECT_FALSE(first.contains("ENTRY: MirvBar.SnapShot"));

    // Initialised already: the lines, and nothing created.
    callByName(bar.get(), "DataObject", {QVariant()});
    // On a bar that is already initialised, DataObject adds only the InitProperties pair and
    // creates no band.
    EXPECT_EQ(traceLines().mid(first.size()),
              (QStringList{"ENTRY: MirvBar.InitProperties", "EXIT: MirvBar.InitProperties"}));
    callByName(bar.get(), "DownloadList");
    // The offset also skips the two lines that DataObject wrote.
    EXPECT_EQ(traceLines().mid(first.size() + 2),
              (QStringList{"ENTRY: MirvBar.DownloadList", "EXIT: MirvBar.DownloadList"}));
}

TEST_F(BarTest, TheHostObjectReachesEveryBandsList)
{
    // Sponsor1-3 gives the seventh band, so SelectedList exists.
    build("Sponsor1-3");
    struct Case {
        const char* getter;
        const char* id;
    };
    const Case cases[] = {{"SnapShot", "d1"},
                          {"revisions", "r1"},
                          {"DownloadList", "d1"},
                          {"PrintList", "d1"},
                          {"SelectedList", "d1"}};
    QMimeData dropped;
    dropped.setText("/mirv/snapshot//leaf[@id='d1']");
    for (const Case& c : cases) {
        MirvBand* target = band(c.getter);
        // The bands that accept drops start empty, so the text naming leaf d1 is dropped onto them
        // first to give them something to open.
        if (target->AllowDrop())
            target->TitleBar_OLEDragDrop(dropped);
        target->Ctoc()->SelectDocument(c.id);
        target->Ctoc()->OpenDocument();
        // Each open must reach the host exactly once, with the opened id as the last element.
        ASSERT_EQ(host.shown.size(), 1) << c.getter;
        EXPECT_EQ(host.shown.front().last(), c.id) << c.getter;
        // Cleared so that the next case counts from zero.
        host.shown.clear();
    }
}

// Each call of a traced member writes ENTRY first and EXIT last, even when it is repeated; the
// SnapShot and LifeCycle getters write nothing.
TEST_F(BarTest, EveryTracedMemberWritesItsPairOfLinesOnEveryCall)
{
    callByName(bar.get(), "InitProperties");
    struct Case {
        const char* member;
        QVariantList args;
        const char* traced; // null for a member that writes nothing
    };
    const Case cases[] = {
        {"SnapShot", {}, nullptr},
        {"LifeCycle", {}, nullptr},
        {"revisions", {}, "revisions"},
        {"DownloadList", {}, "DownloadList"},
        {"PrintList", {}, "PrintList"},
        {"SearchList", {}, "SearchList"},
        {"MirvNode", {QVariant::fromValue(doc)}, "MirvNode:Set"},
        {"SelectedList", {}, "SelectedList"}, // created here, outside the initialisation
        {"SelectedList", {}, "SelectedList"},
    };
    for (const Case& c : cases) {
        // Only the lines written by this one call are compared.
        const qsizetype before = traceLines().size();
        callByName(bar.get(), c.member, c.args);
        const QStringList lines = traceLines().mid(before);
        if (!c.traced) {
            EXPECT_TRUE(lines.isEmpty()) << c.member;
            continue;
        }
        // ASSERT stops the test before first() and last() would run on a list that is too short.
        ASSERT_GE(lines.size(), 2) << c.member;
        EXPECT_EQ(lines.first(), QString("ENTRY: MirvBar.") + c.traced);
        EXPECT_EQ(lines.last(), QString("EXIT: MirvBar.") + c.traced);
    }
    // The SelectedList getter created the seventh band after initialisation, and that band has no
    // owner.
    EXPECT_EQ(bar->BandsCount(), 7);
    EXPECT_EQ(band("SelectedList")->owner(), nullptr);
}

TEST_F(BarTest, SourceObjectNeedsTheBands)
{
    try {
        // SourceObject before any initialisation raises ErrObjectNotSet.
        callByName(bar.get(), "SourceObject", {variantFromObject(&host)});
        FAIL() << "no error";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.number(), ErrObjectNotSet);
    }
    EXPECT_THROW(callByName(bar.get(), "SnapShot"), AutomationError);
    // Neither failing call leaves a band behind.
    EXPECT_TRUE(bar->findChildren<MirvBand*>().isEmpty());
}

TEST_F(BarTest, SelectedLeafXmlFollowsTheActiveBand)
{
    // No leaf before the model is loaded, and none after build until something is selected.
    EXPECT_FALSE(getByName(bar.get(), "SelectedLeafXML").isValid());
    build();
    EXPECT_FALSE(getByName(bar.get(), "SelectedLeafXML").isValid());
    selectInSnapShot("d1");
    const QVariant leaf = getByName(bar.get(), "SelectedLeafXML");
    ASSERT_TRUE(leaf.canConvert<XmlNode>());
    // Selecting d1 in Snap Shot makes the property an XmlNode for that leaf.
    EXPECT_EQ(leaf.value<XmlNode>().attributeText("id"), "d1");
}

TEST_F(BarTest, LifeCycleButtonsFollowTheSelection)
{
    build();
    MirvBand* lifeCycle = band("LifeCycle");
    // The fixture stopped the bar's timer, so each change is followed by one tick that brings the
    // Life Cycle images up to date.
    bar->TimerEnabled_Timer();
    EXPECT_FALSE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "nothing selected";
    selectInSnapShot("d1");
    bar->TimerEnabled_Timer();
    EXPECT_TRUE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "a document selected";
    EXPECT_FALSE(lifeCycle->ImageClose()->isVisibleTo(lifeCycle));
    band("SnapShot")->Ctoc()->theTree()->setSelectedNode(nullptr);
    bar->TimerEnabled_Timer();
    EXPECT_FALSE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "selection gone";
    clickOn(band("DownloadList")->ImageOpen());
    bar->TimerEnabled_Timer();
    // A Download List that is active without a selection hides the open image, just as an empty
    // Snap Shot does.
    EXPECT_FALSE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "another band";
    band("revisions")->Ctoc()->SelectDocument("r1");
    clickOn(band("revisions")->ImageOpen());
    bar->TimerEnabled_Timer();
    EXPECT_TRUE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "a Revisions document";
    clickOn(lifeCycle->ImageOpen());
    bar->TimerEnabled_Timer();
    // Once Life Cycle is open, the close image replaces the open one.
    EXPECT_TRUE(lifeCycle->ImageClose()->isVisibleTo(lifeCycle)) << "Life Cycle open";
    EXPECT_FALSE(lifeCycle->ImageOpen()->isVisibleTo(lifeCycle)) << "Life Cycle open";
}

// Ctrl with a digit from 1 to 6 opens bands in ring order. Extra Shift or Keypad, no modifier, or
// digit 7 leave the active band in place, and here Ctrl+2 opens nothing while the active band has
// no selection.
TEST_F(BarTest, CtrlDigitsOpenBands)
{
    build();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* opened; // "" when the active band stays
    };
    const Case cases[] = {
        {Qt::Key_3, Qt::ControlModifier, "RevisionsBand"},
        {Qt::Key_2, Qt::ControlModifier, ""}, // Revisions active
        {Qt::Key_4, Qt::ControlModifier, "DownloadListBand"},
        {Qt::Key_5, Qt::ControlModifier, "PrintListBand"},
        {Qt::Key_6, Qt::ControlModifier, "SearchListBand"},
        {Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, ""},
        {Qt::Key_1, Qt::NoModifier, ""},
        {Qt::Key_7, Qt::ControlModifier, ""},
        {Qt::Key_1, Qt::ControlModifier, "SnapShotBand"},
        {Qt::Key_2, Qt::ControlModifier, ""}, // Snap Shot without a selection
        {Qt::Key_3, Qt::ControlModifier, "RevisionsBand"},
    };
    QString expected = activeName();
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(bar.get(), &press);
        // A non-empty name is the band that should now be active; an empty one keeps the previous
        // expectation.
        if (*c.opened)
            expected = c.opened;
        EXPECT_EQ(activeName(), expected) << c.key << " " << c.modifiers.toInt();
        // Whichever band is active stays expanded after every key.
        EXPECT_TRUE(bar->ActiveBand()->Expanded());
    }
    const QStringList lines = traceLines();
    // Every press enters the key handler once, including the ones it ignores.
    EXPECT_EQ(lines.count("ENTRY: MirvBar.UserControl_KeyDown"), int(std::size(cases)));
    // Snap Shot has a selection but is not the active band.
    selectInSnapShot("d1");
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier);
    QApplication::sendEvent(bar.get(), &two);
    // Snap Shot's selection alone does not make Ctrl+2 open Life Cycle.
    EXPECT_EQ(activeName(), "RevisionsBand");
}

// With a document selected in the active Snap Shot, Ctrl+2 opens Life Cycle filled with that
// document's history. With no band button clicked yet, PreviousBand stays null; after clicks on
// Revisions and then Snap Shot it is Revisions, and Ctrl+2 leaves it unchanged.
TEST_F(BarTest, CtrlTwoShowsTheLifecycleOfTheSnapShotSelection)
{
    build();
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(bar.get(), &event);
    };
    MIRVVList* lifeCycle = band("LifeCycle")->Ctoc();
    // Right after the start no band button was clicked: nothing is remembered.
    selectInSnapShot("d1");
    press(Qt::Key_2);
    EXPECT_EQ(activeName(), "LifeCycleBand");
    // For d1 the list holds two entries, Lv1 and Ld1, and the status line reports 1900 bytes for
    // the pair.
    EXPECT_EQ(keysOf(*lifeCycle), (QStringList{"Lv1", "Ld1"}));
    EXPECT_EQ(lifeCycle->Status()->text(),
              "2 document(s) selected. Overall size is " + groupedNumberText(1900) + " bytes.");
    EXPECT_EQ(bar->PreviousBand(), nullptr);

    // The clicks remember Revisions, whose document is not the one Snap Shot shows.
    band("revisions")->Ctoc()->SelectDocument("r1");
    clickOn(band("revisions")->ImageOpen());
    clickOn(band("SnapShot")->ImageOpen());
    // ASSERT, because the final check relies on Revisions being remembered here.
    ASSERT_EQ(bar->PreviousBand(), band("revisions"));
    selectInSnapShot("xd1");
    press(Qt::Key_2);
    EXPECT_EQ(activeName(), "LifeCycleBand");
    // For xd1 only Lxd1 is listed, with 500 bytes.
    EXPECT_EQ(keysOf(*lifeCycle), QStringList{"Lxd1"});
    EXPECT_EQ(lifeCycle->Status()->text(),
              "1 document(s) selected. Overall size is " + groupedNumberText(500) + " bytes.");
    EXPECT_EQ(bar->PreviousBand(), band("revisions"));
}

TEST_F(BarTest, AFolderDraggedAfterDisposeEndsOnlyTheHandler)
{
    build();
    bar->show();
    clickOn(band("revisions")->ImageOpen());
    // Pending events are processed before item rectangles are measured.
    QApplication::processEvents();
    MIRVVList* list = band("revisions")->Ctoc();
    KeyedTreeView* tree = list->theTree();
    KeyedTreeNode* folder = tree->firstRoot();
    ASSERT_TRUE(folder);
    // Folder keys start with 'F', unlike the 'L' keys of leaves.
    ASSERT_TRUE(folder->key().startsWith(u'F'));
    const QPoint at = tree->visualItemRect(folder).center();
    const auto mouse = [&](QEvent::Type type, QPoint pos) {
        // A press holds the left button, a move reports no button, and a release reports the left
        // button with none held afterwards.
        QMouseEvent event(type, QPointF(pos), tree->viewport()->mapToGlobal(QPointF(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    };
    RecordingDragDriver drags;
    bar->Dispose();
    // A Revisions folder's drag text asks the band's bar, which the band no longer has.
    EXPECT_EQ(resumeNext([&] { list->IsRevisionsBand(); }).number, ErrObjectNotSet);
    mouse(QEvent::MouseButtonPress, at);
    // The drag timer is ticked by hand between the press and the move.
    list->TimerDragDrop_Timer();
    mouse(QEvent::MouseMove, at + QPoint(3, 0));
    EXPECT_TRUE(drags.drags.isEmpty());
    mouse(QEvent::MouseButtonRelease, at);
    // The list goes on answering the user.
    EXPECT_EQ(tree->selectedNode(), folder);
    EXPECT_FALSE(list->TimerDragDrop()->isActive());
}

TEST_F(BarTest, KeysPressedInAListReachTheBar)
{
    build();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
    // A key sent to a list's tree reaches the bar, so Ctrl+3 there opens Revisions.
    QApplication::sendEvent(band("SnapShot")->Ctoc()->theTree(), &press);
    EXPECT_EQ(activeName(), "RevisionsBand");
}

TEST_F(BarTest, TheOpenBandFollowsTheBarsHeight)
{
    callByName(bar.get(), "InitProperties");
    EXPECT_TRUE(bar->TimerEnabled()->isActive());
    bar->show(); // a hidden widget hears of its new size only when shown
    bar->resize(300, 900);
    const int title = band("SnapShot")->titleHeight();
    // BarHeight reports the pixel height times 15.
    EXPECT_EQ(getByName(bar.get(), "BarHeight").toInt(), 900 * 15);
    // Six bands and five of them closed: each closed band is one title high, and the open band
    // gets the rest.
    EXPECT_EQ(band("SnapShot")->height(), 900 - 5 * title);
    EXPECT_EQ(band("LifeCycle")->height(), title);
    // The list takes the rest of the open band, below the selector where it is shown.
    const QRect selector = band("SnapShot")->SelectorControl()->geometry();
    const QRect list = band("SnapShot")->Ctoc()->geometry();
    EXPECT_EQ(selector.top(), title);
    EXPECT_GT(list.top(), selector.bottom());
    EXPECT_EQ(list.bottom(), band("SnapShot")->height() - 1);
    clickOn(band("revisions")->ImageOpen());
    // Revisions has no selector, so its list takes the whole open band below its own title.
    EXPECT_EQ(band("revisions")->Ctoc()->height(), 900 - 5 * title - title);
    EXPECT_EQ(band("SnapShot")->height(), title);
}

TEST_F(BarTest, DisposeBreaksEveryLink)
{
    build();
    QPointer<MirvBand> snapShot = band("SnapShot");
    clickOn(band("revisions")->ImageOpen());
    callByName(bar.get(), "Dispose");
    // After Dispose the count is zero, and there is no active band, no listener and no running
    // timer.
    EXPECT_EQ(getByName(bar.get(), "BandsCount").toInt(), 0);
    EXPECT_EQ(bar->ActiveBand(), nullptr);
    // The remembered previous band stays.
    EXPECT_EQ(objectFromVariant(getByName(bar.get(), "PreviousBand")), snapShot.data());
    EXPECT_EQ(bar->Listener(), nullptr);
    EXPECT_FALSE(bar->TimerEnabled()->isActive());
    // The bands remain children of the bar, but each has lost its owner and both ring links.
    for (MirvBand* each : bar->findChildren<MirvBand*>()) {
        EXPECT_EQ(each->owner(), nullptr);
        EXPECT_EQ(each->NextBand(), nullptr);
        EXPECT_EQ(each->PreviousBand(), nullptr);
    }
    // Not initialised again; the getters have no collection to add to.
    callByName(bar.get(), "InitProperties");
    EXPECT_EQ(bar->BandsCount(), 0);
    EXPECT_THROW(callByName(bar.get(), "SnapShot"), AutomationError);
    callByName(bar.get(), "MirvNode", {QVariant::fromValue(doc)});
    // Destroying the bar destroys its child bands, and TearDown then skips Dispose.
    bar.reset();
    EXPECT_TRUE(snapShot.isNull());
}

class FavoritesFromBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        // Two favorites, a and b, each with a title, an href and the application "app", stored for
        // the user jdoe.
        for (const char* stamp : {"a", "b"}) {
            const QString key = QString("Favorites\\jdoe\\") + stamp;
            SetRegString(HKEY_CURRENT_USER, key, "Title", QString("Doc ") + stamp);
            SetRegString(HKEY_CURRENT_USER, key, "Href", QString("0002/") + stamp + ".pdf");
            SetRegString(HKEY_CURRENT_USER, key, "Application", "app");
        }
    }
    // Scripts the action for the next frmFavorites form, sets the entry to pre-select, then opens
    // the window for the model's first leaf and returns its text.
    QString show(short index, ScriptedModalDriver::FormAction action)
    {
        driver.onModal(std::move(action), "frmFavorites");
        callByName(bar.get(), "setActiveIndexForFavoritesWindow", {index});
        return callByName(bar.get(), "ShowFavoritesWindow",
                          {QVariant::fromValue(doc.selectSingleNode("//leaf")), user, "app"})
            .toString();
    }

    TemporaryRegistry registry;
    ScriptedModalDriver driver;
    QString user = "jdoe";
};

TEST_F(FavoritesFromBarTest, TheChosenEntryComesBackAsText)
{
    auto click = [](const char* button) {
        return [button](QDialog& form) {
            auto& favorites = static_cast<frmFavorites&>(form);
            QPushButton* target =
                QString(button) == "display" ? favorites.cmDisplay() : favorites.cmClose();
            // Ticks the form's own poll once before the button is clicked.
            favorites.TimerEnabled_Timer();
            target->click();
            if (favorites.isVisible()) // Display without a selected entry stays open
                favorites.cmClose()->click();
        };
    };
    EXPECT_EQ(show(-1, click("close")), "");
    // Index 2 pre-selects the second entry, b, and Display returns its href and application joined
    // by "<*>".
    EXPECT_EQ(show(2, click("display")), "0002/b.pdf<*>app");
    // Nothing pre-selected by 0 or -1: Display has nothing to hand back.
    EXPECT_EQ(show(0, click("display")), "");
    // A Shift double-click on the first entry returns entry a, with "<*>1" added to the text.
    EXPECT_EQ(show(1,
                   [](QDialog& form) {
                       auto& favorites = static_cast<frmFavorites&>(form);
                       QTreeWidget* list = favorites.theList();
                       const QPoint pos = list->visualItemRect(list->topLevelItem(0)).center();
                       for (QEvent::Type type :
                            {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                             QEvent::MouseButtonDblClick}) {
                           QMouseEvent event(type, QPointF(pos),
                                             list->viewport()->mapToGlobal(QPointF(pos)),
                                             Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
                           QApplication::sendEvent(list->viewport(), &event);
                       }
                   }),
              "0002/a.pdf<*>app<*>1");
    // The user argument is not written back.
    EXPECT_EQ(user, "jdoe");
    // The form was shown with the bar as its owner.
    EXPECT_EQ(driver.modalForms().front().owner, bar.get());
    EXPECT_EQ(traceLines().first(), "ENTRY: MirvBar.ShowFavoritesWindow");
    EXPECT_EQ(traceLines().last(), "EXIT: MirvBar.ShowFavoritesWindow");
}

} // namespace
} // namespace rv::testing
