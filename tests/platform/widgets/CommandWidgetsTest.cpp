/*
 * Checks the command widgets, each driven by direct calls or through a recording or scripted
 * driver: a tool bar with keyed buttons that report clicks, a status line, a plain-text drag and a
 * popup menu. Tests then compare what each widget reported. Calls expected to fail run inside
 * resumeNext, whose number is the error raised, so the test goes on after them.
 */
#include "platform/automation/AutomationError.h"
#include "platform/widgets/DragDriver.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"
#include "support/RecordingDragDriver.h"
#include "support/ScriptedPopupMenuDriver.h"

#include <QAction>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

namespace rv {
namespace {

class ToolBarTest : public ::testing::Test {
protected:
    ToolBarTest()
    {
        QPixmap square(16, 16);
        square.fill(Qt::blue);
        images.add("list", QIcon(square));
        images.add("save", QIcon(square));
        // addButton looks its image key up in this list, so the images must be added and the list
        // set before any button. An unknown image key raises ErrElementNotFound.
        tool.setImageList(&images);
        tool.addButton("SwitchToListView", "Switch to list view", "list");
        tool.addSeparator("Separator01");
        tool.addButton("DownloadItems", "Download item(s)", "save");
        // Keys collect in click order, so the tests can check both which clicks were reported and
        // in what sequence.
        QObject::connect(&tool, &ToolBar::buttonClick,
                         [this](const QString& key) { clicked << key; });
    }

    ImageList images;
    ToolBar tool;
    QStringList clicked;
};

TEST_F(ToolBarTest, AClickReportsTheButtonsKeyOnlyWhenItCanBePressed)
{
    // Separators are keyed like buttons and listed among them in the order they were added.
    EXPECT_EQ(tool.buttonKeys(), (QStringList{"SwitchToListView", "Separator01", "DownloadItems"}));
    EXPECT_EQ(tool.buttonToolTip("DownloadItems"), "Download item(s)");

    // Trace: this click counts, the disabled click does not, the hidden click does not, and the
    // click after showing it again counts, giving two keys.
    tool.click("DownloadItems");
    tool.setButtonEnabled("DownloadItems", false);
    tool.click("DownloadItems");
    tool.setButtonVisible("SwitchToListView", false);
    tool.click("SwitchToListView");
    tool.setButtonVisible("SwitchToListView", true);
    EXPECT_TRUE(tool.isButtonVisible("SwitchToListView"));
    tool.click("SwitchToListView");
    EXPECT_EQ(clicked, (QStringList{"DownloadItems", "SwitchToListView"}));
    EXPECT_FALSE(tool.isButtonEnabled("DownloadItems"));

    // The user's own click on the button's widget goes the same way.
    tool.setButtonEnabled("DownloadItems", true);
    // Index 2, because the separator also takes an action slot, at index 1.
    QAction* download = tool.actions().at(2);
    qobject_cast<QToolButton*>(tool.widgetForAction(download))->click();
    EXPECT_EQ(clicked.last(), "DownloadItems");
    // The widget click adds a third key, the same way tool.click does.
    EXPECT_EQ(clicked.size(), 3);
}

TEST_F(ToolBarTest, UnknownOrRepeatedKeysRaise)
{
    EXPECT_EQ(resumeNext([&] { tool.addButton("DownloadItems", "again"); }).number,
              ErrKeyNotUnique);
    EXPECT_EQ(resumeNext([&] { tool.addSeparator("Separator01"); }).number, ErrKeyNotUnique);
    // The failed add leaves nothing behind: no button for the key and still three actions.
    EXPECT_EQ(resumeNext([&] { tool.addButton("PrintItems", "Print", "print"); }).number,
              ErrElementNotFound);
    EXPECT_FALSE(tool.hasButton("PrintItems"));
    EXPECT_EQ(resumeNext([&] { tool.setButtonEnabled("PrintItems", true); }).number,
              ErrElementNotFound);
    EXPECT_EQ(resumeNext([&] { tool.click("PrintItems"); }).number, ErrElementNotFound);
    EXPECT_EQ(tool.actions().size(), 3);
}

TEST(StatusLine, KeepsItsTextUntilReplaced)
{
    StatusLine status;
    status.setText("There are no items.");
    // A passing message does not replace the set text. Clearing it brings the text back.
    status.showMessage("a passing tip");
    status.clearMessage();
    EXPECT_EQ(status.text(), "There are no items.");
    status.setText("1 document(s) selected. Overall size is 5 bytes.");
    EXPECT_EQ(status.text(), "1 document(s) selected. Overall size is 5 bytes.");
}

TEST(DragSource, DragsOnePlainTextItemThatMayOnlyBeCopied)
{
    // The driver records each drag that startTextDrag makes while it exists, so it must be created
    // before the call.
    RecordingDragDriver driver;
    QWidget source;
    const Qt::DropAction result = startTextDrag(&source, "//leaf[@id=\"0042\"]");

    EXPECT_EQ(result, Qt::CopyAction);
    ASSERT_EQ(driver.drags.size(), 1);
    const RecordingDragDriver::Drag& drag = driver.drags.first();
    EXPECT_EQ(drag.source, &source);
    EXPECT_EQ(drag.formats, QStringList{"text/plain"});
    EXPECT_EQ(drag.text, "//leaf[@id=\"0042\"]");
    EXPECT_EQ(drag.allowed, Qt::DropActions(Qt::CopyAction));
}

TEST(PopupMenu, TriggersTheChosenItemWhenItIsEnabled)
{
    PopupMenu menu("&Tree");
    QStringList ran;
    for (const char* name : {"mnuTreeExpandAll", "mnuTreeCollapseAll"}) {
        QObject::connect(menu.addItem(name, name), &QAction::triggered,
                         [&ran, name] { ran << name; });
    }
    menu.addSeparatorItem("mnuNull0");
    menu.addItem("mnuTreeDisplayFullPath", "&Display full path ...");
    menu.item("mnuTreeCollapseAll")->setEnabled(false);
    // A separator's key takes part in the uniqueness check like any item's.
    EXPECT_EQ(resumeNext([&] { menu.addItem("mnuNull0", "-"); }).number, ErrKeyNotUnique);
    EXPECT_EQ(resumeNext([&] { menu.item("mnuNone"); }).number, ErrElementNotFound);

    // The three popUps take these answers in turn. The disabled item is chosen but not triggered,
    // and the empty answer chooses nothing.
    ScriptedPopupMenuDriver driver({"mnuTreeExpandAll", "mnuTreeCollapseAll", ""});
    for (int shown = 0; shown < 3; ++shown)
        menu.popUp(QPoint(10, 20));

    EXPECT_EQ(ran, QStringList{"mnuTreeExpandAll"});
    ASSERT_EQ(driver.shown.size(), 3);
    EXPECT_EQ(driver.shown[0].title, "&Tree");
    EXPECT_EQ(driver.shown[0].globalPos, QPoint(10, 20));
    EXPECT_EQ(driver.shown[0].items, (QStringList{"mnuTreeExpandAll", "mnuTreeCollapseAll",
                                                  "mnuNull0", "mnuTreeDisplayFullPath"}));
    // The separator is not among the enabled items, nor is the item disabled above.
    EXPECT_EQ(driver.shown[0].enabled, (QStringList{"mnuTreeExpandAll", "mnuTreeDisplayFullPath"}));
}

} // namespace
} // namespace rv
