/*
 * Exercises KeyedListView, whose rows carry a unique string key, an icon looked up in an
 * ImageList, a tag object, sub-item texts and tooltips. The fixture builds a two-column list with
 * a single icon "pdf". Each row's tag holds a "size" property, and that one number feeds the Size
 * column text, the sort comparator and the tooltip source. Raised errors are read from the
 * ErrorInfo that resumeNext returns, and the list is then checked for being unchanged. Many tests
 * end by adding a removed key again, to show the key index was released as well as the row.
 */
#include "WidgetTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/KeyedListView.h"
#include "support/RecordingDragDriver.h"

#include <QHeaderView>
#include <QPixmap>
#include <gtest/gtest.h>

namespace rv {
namespace {

using namespace widget_test;

// Keeps the size in a dynamic property, so comparators and tooltip sources can read it from any
// row's tag through QObject alone.
std::shared_ptr<QObject> sizedRecord(qint64 size)
{
    auto record = std::make_shared<QObject>();
    record->setProperty("size", size);
    return record;
}

// Each row added through add() has such a tag; a row with no "size" property would read as 0,
// since an invalid QVariant converts to 0.
qint64 sizeOf(const KeyedListItem& item)
{
    return item.tag()->property("size").toLongLong();
}

// Strict less-than on the numbers, for sortBy: 9 orders before 10 here, although the text "10"
// sorts before "9".
bool bySize(const KeyedListItem& a, const KeyedListItem& b)
{
    return sizeOf(a) < sizeOf(b);
}

class KeyedListViewTest : public ::testing::Test {
protected:
    // The image list is attached before any row is added, because addItem resolves the icon key
    // against it and an unknown key raises ErrElementNotFound.
    KeyedListViewTest()
    {
        QPixmap square(16, 16);
        square.fill(Qt::red);
        images.add("pdf", QIcon(square));
        list.setImageList(&images);
        list.addColumn("Title", 200);
        // Column 1 is right-aligned; the first test checks that its cells report this through
        // Qt::TextAlignmentRole.
        list.addColumn("Size", 80, Qt::AlignRight);
        list.resize(400, 300);
    }

    // Title goes in column 0, the size as decimal text in column 1, and the tag records the same
    // size for comparisons.
    KeyedListItem* add(const QString& key, const QString& title, qint64 size)
    {
        return list.addItem(key, title, "pdf", sizedRecord(size), {QString::number(size)});
    }

    // Walks itemByIndex in index order; in batch mode this also reaches held rows, after the shown
    // ones.
    QStringList rowKeys() const
    {
        QStringList keys;
        for (int i = 0; i < list.itemCount(); ++i)
            keys << list.itemByIndex(i)->key();
        return keys;
    }

    // Declared before the list, so the list is destroyed first while the image list it points at
    // is still alive.
    ImageList images;
    KeyedListView list;
};

TEST_F(KeyedListViewTest, RowsAreFoundByKeyAndCarryTextSubItemsIconTagAndTooltip)
{
    KeyedListItem* added = add("L1", "Cover letter", 1234);
    added->setToolTip("Serial Number: 0001");

    KeyedListItem* found = list.item("L1");
    ASSERT_EQ(found, added);
    EXPECT_TRUE(list.contains("L1"));
    EXPECT_EQ(list.item("L2"), nullptr);
    EXPECT_EQ(found->text(), "Cover letter");
    EXPECT_EQ(found->subItem(1), "1234");
    EXPECT_EQ(found->iconKey(), "pdf");
    EXPECT_FALSE(found->icon(0).isNull());
    EXPECT_EQ(sizeOf(*found), 1234);
    // One tooltip for the whole row, the Size cell included.
    EXPECT_EQ(found->data(1, Qt::ToolTipRole).toString(), "Serial Number: 0001");
    EXPECT_TRUE(found->data(1, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(list.itemCount(), 1);
    // Index 1 is one past the only row, so it yields null rather than raising.
    EXPECT_EQ(list.itemByIndex(1), nullptr);
}

// The source is asked lazily, each time a row without its own tip is read, and never for a row
// that has one.
TEST_F(KeyedListViewTest, RowsWithoutATooltipOfTheirOwnAskTheSourceWhenShown)
{
    KeyedListItem* plain = add("L1", "Cover letter", 1234);
    KeyedListItem* own = add("L2", "Form", 5);
    own->setToolTip("its own");
    EXPECT_TRUE(plain->toolTip().isEmpty()); // no source yet
    EXPECT_FALSE(plain->data(0, Qt::ToolTipRole).isValid());

    int asked = 0;
    list.setToolTipSource([&](const KeyedListItem& row) {
        ++asked;
        return "Size: " + QString::number(sizeOf(row));
    });
    EXPECT_EQ(plain->toolTip(), "Size: 1234");
    EXPECT_EQ(plain->data(1, Qt::ToolTipRole).toString(), "Size: 1234");
    EXPECT_EQ(own->toolTip(), "its own");
    // Two asks: one for toolTip() and one for data() on the plain row; the row with its own tip
    // added none.
    EXPECT_EQ(asked, 2);

    // Rows taken out and put back still ask the list they are in.
    list.restoreRows(list.takeRows());
    EXPECT_EQ(list.item("L1")->toolTip(), "Size: 1234");
    EXPECT_EQ(list.item("L2")->toolTip(), "its own");
}

// Both cases collide with the fixture state: L1 already exists, and "no-such-icon" was never added
// to the image list.
TEST_F(KeyedListViewTest, DuplicateKeyOrMissingIconRaisesAndAddsNothing)
{
    add("L1", "First", 1);
    const struct {
        QString key;
        QString icon;
        int error;
    } cases[] = {
        {"L1", "pdf", ErrKeyNotUnique},
        {"L2", "no-such-icon", ErrElementNotFound},
    };
    for (const auto& c : cases) {
        const ErrorInfo raised = resumeNext([&] { list.addItem(c.key, "Second", c.icon); });
        EXPECT_EQ(raised.number, c.error) << c.key.toStdString();
    }
    EXPECT_EQ(rowKeys(), QStringList{"L1"});
    EXPECT_EQ(list.item("L1")->text(), "First");
    EXPECT_FALSE(list.contains("L2"));
}

// Both removeItem and deleting the row pointer drop the key from the index; removing a key that is
// gone raises ErrElementNotFound.
TEST_F(KeyedListViewTest, RemovingOrDeletingARowFreesItsKey)
{
    add("L1", "One", 1);
    add("L2", "Two", 2);
    add("L3", "Three", 3);

    list.removeItem("L2");
    delete list.item("L3");
    EXPECT_EQ(rowKeys(), QStringList{"L1"});
    EXPECT_EQ(resumeNext([&] { list.removeItem("L2"); }).number, ErrElementNotFound);

    // The freed keys can be used again.
    add("L2", "Two again", 2);
    add("L3", "Three again", 3);
    list.clearItems();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_FALSE(list.contains("L1"));
    add("L1", "One again", 1);
    EXPECT_EQ(rowKeys(), QStringList{"L1"});
}

// Sizes 1 to 6, odd ones removed in one pass: L1, L3 and L5 go, and L2, L4, L6 keep their relative
// order and L4 its selection.
TEST_F(KeyedListViewTest, RemovingRowsInOnePassKeepsTheOthersInOrderAndSelected)
{
    for (int i = 1; i <= 6; ++i)
        add(QStringLiteral("L%1").arg(i), QStringLiteral("Row %1").arg(i), i);
    list.setSelectedItem(list.item("L4"));
    list.removeItemsIf([](const KeyedListItem& item) { return sizeOf(item) % 2 == 1; });
    EXPECT_EQ(rowKeys(), (QStringList{"L2", "L4", "L6"}));
    EXPECT_EQ(list.selectedItem(), list.item("L4"));
    for (const char* gone : {"L1", "L3", "L5"})
        EXPECT_FALSE(list.contains(gone)) << gone;
    add("L1", "One again", 1);
    // No sort is set, so the re-added L1 goes last.
    EXPECT_EQ(rowKeys(), (QStringList{"L2", "L4", "L6", "L1"}));
}

// takeRows empties both the rows and the key index. restoreRows brings the taken rows back and
// replaces the interim row with the same key. Text "One", not "Other one", and only two rows
// afterwards show this.
TEST_F(KeyedListViewTest, RowsTakenOutComeBackAsTheyWereOrGoWithTheirHolder)
{
    add("L1", "One", 1);
    add("L2", "Two", 2);
    list.setSelectedItem(list.item("L2"));
    KeyedListView::TakenRows taken = list.takeRows();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_FALSE(list.contains("L1"));
    // The view is used meanwhile, with the same keys.
    add("L1", "Other one", 7);
    list.restoreRows(std::move(taken));
    EXPECT_EQ(rowKeys(), (QStringList{"L1", "L2"}));
    EXPECT_EQ(list.item("L1")->text(), "One");
    EXPECT_EQ(list.selectedItem(), list.item("L2"));
    list.removeItem("L1");
    EXPECT_EQ(rowKeys(), QStringList{"L2"});

    {
        // Letting the holder die without restoring destroys the taken rows, so key L2 becomes
        // free.
        KeyedListView::TakenRows dropped = list.takeRows();
    }
    EXPECT_EQ(list.itemCount(), 0);
    add("L2", "Two again", 2);
    EXPECT_EQ(rowKeys(), QStringList{"L2"});
}

// Added in order 100, 9, 12 and sorted; then 200, 5 and 10 land in place, whether added one by one
// or in a batch. Ascending by number gives 5, 9, 10, 12, 100, 200. By text it would give "10",
// "100", "12", "200", "5", "9".
TEST_F(KeyedListViewTest, SortingByAComparisonAlsoPlacesRowsAddedLater)
{
    // Sizes whose digit texts sort differently from their numbers.
    const struct {
        Qt::SortOrder order;
        bool batch;
        QStringList expected;
    } cases[] = {
        {Qt::AscendingOrder, false, {"L5", "L9", "L10", "L12", "L100", "L200"}},
        {Qt::AscendingOrder, true, {"L5", "L9", "L10", "L12", "L100", "L200"}},
        {Qt::DescendingOrder, false, {"L200", "L100", "L12", "L10", "L9", "L5"}},
        {Qt::DescendingOrder, true, {"L200", "L100", "L12", "L10", "L9", "L5"}},
    };
    for (const auto& c : cases) {
        list.clearItems();
        add("L100", "a", 100);
        add("L9", "b", 9);
        add("L12", "c", 12);
        list.sortBy(1, c.order, bySize);
        if (c.batch)
            list.beginUpdate();
        add("L200", "d", 200);
        add("L5", "e", 5);
        add("L10", "f", 10);
        if (c.batch)
            list.endUpdate();
        EXPECT_EQ(rowKeys(), c.expected) << c.order << c.batch;
        EXPECT_TRUE(list.isSorted());
        EXPECT_EQ(list.sortKey(), 1);
        EXPECT_EQ(list.sortOrder(), c.order);
    }
}

// In batch mode, added rows stay out of the model until endUpdate, which brings them in with a
// single rowsInserted. Before that they can still be found, removed or deleted.
TEST_F(KeyedListViewTest, RowsAddedInBatchModeAreFoundAndJoinTheViewInOneInsertion)
{
    add("L1", "a", 1);
    int insertions = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    list.beginUpdate();
    add("L2", "b", 2);
    KeyedListItem* dropped = add("L3", "c", 3);
    add("L4", "d", 4);
    add("L5", "e", 5);
    // Held rows are found by key and by position, after the rows shown.
    EXPECT_EQ(list.item("L2")->text(), "b");
    EXPECT_EQ(rowKeys(), QStringList({"L1", "L2", "L3", "L4", "L5"}));
    list.removeItem("L4");
    delete dropped;
    EXPECT_FALSE(list.contains("L3"));
    EXPECT_FALSE(list.contains("L4"));
    // Five rows added, L3 deleted and L4 removed, leaving three.
    EXPECT_EQ(list.itemCount(), 3);
    EXPECT_EQ(insertions, 0);
    list.endUpdate();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(rowKeys(), QStringList({"L1", "L2", "L5"}));
    // Once inserted, the formerly held row reports this list as its view.
    EXPECT_EQ(list.item("L5")->view(), &list);

    // Cleared while held, the held rows go too.
    list.beginUpdate();
    add("L6", "f", 6);
    list.clearItems();
    list.endUpdate();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_FALSE(list.contains("L6"));
}

// Sorting on column 0 ascending: "a first" < "Other" < "same" = "Same". L1 stays ahead of L3
// because it was added first.
TEST_F(KeyedListViewTest, EqualRowsKeepTheOrderTheyWereAddedIn)
{
    add("L1", "same", 1);
    add("L2", "Other", 1);
    list.sortBy(0, Qt::AscendingOrder);
    add("L3", "Same", 1);
    add("L4", "a first", 1);
    // Texts compare without regard to case; equal texts stay in the order added.
    EXPECT_EQ(rowKeys(), (QStringList{"L4", "L2", "L1", "L3"}));
}

// Checks that real mouse input selects rows and raises mouseDown and click, and that header clicks
// raise columnClick.
TEST_F(KeyedListViewTest, SelectionHitTestAndEventsFollowTheUser)
{
    add("L1", "One", 1);
    KeyedListItem* second = add("L2", "Two", 2);
    list.show();
    struct Down {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint pos;
    };
    QList<Down> downs;
    int clicks = 0;
    QList<int> columns;
    QObject::connect(&list, &KeyedItemView::mouseDown,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                         downs.append({b, m, p});
                     });
    QObject::connect(&list, &KeyedItemView::click, [&] { ++clicks; });
    QObject::connect(&list, &KeyedListView::columnClick, [&](int c) { columns.append(c); });

    EXPECT_EQ(list.selectedItem(), nullptr);
    const QPoint onSecond = list.visualItemRect(second).center();
    EXPECT_EQ(list.hitTest(onSecond), second);
    // Below the two rows of a 300-pixel-high view there is no row, so hitTest returns null.
    EXPECT_EQ(list.hitTest(QPoint(5, 290)), nullptr);

    // Shift on the press must reach mouseDown unchanged, along with the button and the point.
    sendMouse(list, QEvent::MouseButtonPress, onSecond, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(list, QEvent::MouseButtonRelease, onSecond, Qt::LeftButton);
    EXPECT_EQ(list.selectedItem(), second);
    ASSERT_EQ(downs.size(), 1);
    EXPECT_EQ(downs[0].button, Qt::LeftButton);
    EXPECT_EQ(downs[0].modifiers, Qt::ShiftModifier);
    EXPECT_EQ(downs[0].pos, onSecond);
    EXPECT_EQ(clicks, 1);

    list.setSelectedItem(list.item("L1"));
    EXPECT_EQ(list.selectedItem(), list.item("L1"));
    list.setSelectedItem(nullptr);
    EXPECT_EQ(list.selectedItem(), nullptr);

    QHeaderView& header = *list.header();
    // Ten pixels into the Size section at mid-height of the header, so the click falls on column
    // 1.
    const QPoint onSize(header.sectionViewportPosition(1) + 10, header.height() / 2);
    sendMouse(header, QEvent::MouseButtonPress, onSize, Qt::LeftButton);
    sendMouse(header, QEvent::MouseButtonRelease, onSize, Qt::LeftButton);
    EXPECT_EQ(columns, QList<int>{1});
}

// RecordingDragDriver records each started drag's source, text and allowed actions for the checks
// below.
TEST_F(KeyedListViewTest, ADragStartedOnMoveCarriesTheTextAndEndsThePress)
{
    KeyedListItem* first = add("L1", "One", 1);
    KeyedListItem* second = add("L2", "Two", 2);
    list.show();
    RecordingDragDriver driver;
    // A left-button move starts a text drag built from the selected row's key, which the press has
    // just set to L1.
    QObject::connect(&list, &KeyedItemView::mouseMove, [&](Qt::MouseButtons buttons) {
        if (buttons & Qt::LeftButton)
            list.startTextDrag(
                QStringLiteral("//leaf[@id=\"%1\"]").arg(list.selectedItem()->key()));
    });

    sendMouse(list, QEvent::MouseButtonPress, list.visualItemRect(first).center(), Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, list.visualItemRect(second).center(), Qt::LeftButton);

    ASSERT_EQ(driver.drags.size(), 1);
    EXPECT_EQ(driver.drags[0].source, &list);
    EXPECT_EQ(driver.drags[0].text, "//leaf[@id=\"L1\"]");
    EXPECT_EQ(driver.drags[0].allowed, Qt::DropActions(Qt::CopyAction));
    // The move that started the drag did not drag the selection along.
    EXPECT_EQ(list.selectedItem(), first);
}

// With Tab captured, Tab and Shift+Backtab both come out as keyDown with Key_Tab, modifiers kept;
// other keys pass through as they are.
TEST_F(KeyedListViewTest, CapturedTabIsReportedAsAKeyInsteadOfMovingTheFocus)
{
    QList<QPair<int, Qt::KeyboardModifiers>> keys;
    QObject::connect(&list, &KeyedItemView::keyDown, [&](int key, Qt::KeyboardModifiers m) {
        keys.append({key, m});
    });
    list.setTabKeyCaptured(true);
    sendKey(list, Qt::Key_Tab);
    sendKey(list, Qt::Key_Backtab, Qt::ShiftModifier);
    sendKey(list, Qt::Key_Delete);

    const QList<QPair<int, Qt::KeyboardModifiers>> expected{
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::NoModifier},
    };
    EXPECT_EQ(keys, expected);
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// Destroying a list that has a keyless row, a selected row and a row held in a batch must raise
// neither selection nor current-item signals.
TEST(KeyedListViewLifetime, GoesQuietlyWithRowsWithAndWithoutKeys)
{
    int announced = 0;
    {
        KeyedListView list;
        list.addColumn("Title");
        list.addItem({}, "without a key");
        list.setSelectedItem(list.addItem("L1", "One"));
        // Connected after the selection was set, so only emissions during destruction can be
        // counted.
        QObject::connect(&list, &QTreeWidget::itemSelectionChanged, [&] { ++announced; });
        QObject::connect(&list, &QTreeWidget::currentItemChanged, [&] { ++announced; });
        EXPECT_EQ(list.itemCount(), 2);
        // Rows still held in batch mode go with the list as well.
        list.beginUpdate();
        list.addItem("L2", "Two");
    }
    EXPECT_EQ(announced, 0);
}

} // namespace
} // namespace rv
