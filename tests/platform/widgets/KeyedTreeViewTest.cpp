/*
 * Exercises KeyedTreeView, whose nodes have unique keys, are placed under a parent named by key,
 * and show an image that swaps for an expanded image while open. The fixture builds folders A > B
 * > C, a document L1 under B and a second root D. Each folder gets "fe" as its expanded image. The
 * images are solid squares of distinct colours, so iconColourOf tells which image a node shows by
 * sampling one pixel. Other tests cover batch mode, taking and restoring nodes, navigation, hit
 * testing and a single tooltip text for the whole view.
 */
#include "WidgetTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/KeyedTreeView.h"

#include <QPixmap>
#include <QToolTip>
#include <gtest/gtest.h>

namespace rv {
namespace {

using namespace widget_test;

// A solid square, so any sampled pixel gives its colour.
QIcon filled(const QColor& colour)
{
    QPixmap square(16, 16);
    square.fill(colour);
    return QIcon(square);
}

// Folders A > B > C with a document under B, and a second root D.
class KeyedTreeViewTest : public ::testing::Test {
protected:
    // Images are added before the nodes because adding with an unknown image key raises
    // ErrElementNotFound.
    KeyedTreeViewTest()
    {
        images.add("fc", filled(Qt::yellow));
        images.add("fe", filled(Qt::green));
        images.add("doc", filled(Qt::white));
        tree.setImageList(&images);
        tree.resize(300, 400);
        folder(tree.addRoot("FA", "A", "fc"));
        folder(tree.addChild("FA", "FB", "B", "fc"));
        folder(tree.addChild("FB", "FC", "C", "fc"));
        tree.addChild("FB", "L1", "Document", "doc");
        folder(tree.addRoot("FD", "D", "fc"));
    }

    static void folder(KeyedTreeNode* node) { node->setExpandedImageKey("fe"); }

    // allNodes lists each parent before its children, and earlier siblings with their subtrees
    // before later ones, as the expected key lists show.
    QStringList keysInOrder() const
    {
        QStringList keys;
        for (const KeyedTreeNode* node : tree.allNodes())
            keys << node->key();
        return keys;
    }

    // Samples the centre pixel of the 16-by-16 icon; since the images are solid, this QRgb is
    // yellow, green or white.
    static qint64 iconColourOf(const KeyedTreeNode& node)
    {
        return node.icon(0).pixmap(16, 16).toImage().pixel(8, 8);
    }

    ImageList images;
    KeyedTreeView tree;
};

TEST_F(KeyedTreeViewTest, NodesAreFoundByKeyAndNavigatedLikeTheTree)
{
    EXPECT_EQ(keysInOrder(), (QStringList{"FA", "FB", "FC", "L1", "FD"}));
    EXPECT_EQ(tree.nodeCount(), 5);
    KeyedTreeNode* b = tree.node("FB");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentNode(), tree.node("FA"));
    EXPECT_EQ(b->childCount(), 2);
    EXPECT_EQ(b->firstChild(), tree.node("FC"));
    EXPECT_EQ(tree.node("FC")->nextSibling(), tree.node("L1"));
    EXPECT_EQ(tree.node("L1")->nextSibling(), nullptr);
    EXPECT_EQ(tree.firstRoot(), tree.node("FA"));
    EXPECT_EQ(tree.firstRoot()->nextSibling(), tree.node("FD"));
    EXPECT_EQ(tree.node("FD")->nextSibling(), nullptr);
    EXPECT_EQ(tree.node("FA")->parentNode(), nullptr);
    EXPECT_EQ(tree.node("L1")->imageKey(), "doc");
}

// Texts are joined unescaped, so a backslash inside a text reads as one more level: "B\b" gives
// A\B\b\Document.
TEST_F(KeyedTreeViewTest, FullPathJoinsTheTextsFromTheRootWithBackslashes)
{
    EXPECT_EQ(tree.node("FC")->fullPath(), "A\\B\\C");
    EXPECT_EQ(tree.node("FA")->fullPath(), "A");
    tree.node("FB")->setText("B\\b");
    EXPECT_EQ(tree.node("L1")->fullPath(), "A\\B\\b\\Document");
}

// Keys must be unique across the whole tree, not just among siblings: L1 exists under B, so adding
// it under D is refused. Unknown parents and unknown images raise ErrElementNotFound, for roots
// and children alike.
TEST_F(KeyedTreeViewTest, AddingWithABadKeyRaisesAndAddsNothing)
{
    const struct {
        QString parent; // empty: a root
        QString key;
        QString image;
        int error;
    } cases[] = {
        {"", "FA", "fc", ErrKeyNotUnique},
        {"FD", "L1", "doc", ErrKeyNotUnique},
        {"FX", "FY", "fc", ErrElementNotFound},
        {"FD", "FY", "no-such-image", ErrElementNotFound},
        {"", "FY", "no-such-image", ErrElementNotFound},
    };
    for (const auto& c : cases) {
        const ErrorInfo raised = resumeNext([&] {
            if (c.parent.isEmpty())
                tree.addRoot(c.key, "new", c.image);
            else
                tree.addChild(c.parent, c.key, "new", c.image);
        });
        EXPECT_EQ(raised.number, c.error) << c.parent.toStdString() << c.key.toStdString();
    }
    EXPECT_EQ(keysInOrder(), (QStringList{"FA", "FB", "FC", "L1", "FD"}));
    EXPECT_EQ(tree.node("L1")->text(), "Document");
    EXPECT_EQ(tree.nodeCount(), 5);
}

// Folder A shows yellow when closed and green when open. ensureVisible on L1 opens its ancestors B
// and A.
TEST_F(KeyedTreeViewTest, TheIconFollowsTheExpandedState)
{
    KeyedTreeNode* a = tree.node("FA");
    const qint64 closed = iconColourOf(*a);
    EXPECT_EQ(closed, QColor(Qt::yellow).rgb());

    a->setExpanded(true);
    EXPECT_EQ(iconColourOf(*a), QColor(Qt::green).rgb());
    a->setExpanded(false);
    EXPECT_EQ(iconColourOf(*a), closed);

    // A node without an expanded image keeps its image open or closed.
    KeyedTreeNode* document = tree.node("L1");
    tree.ensureVisible(document);
    EXPECT_TRUE(tree.node("FB")->isExpanded());
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(iconColourOf(*tree.node("FB")), QColor(Qt::green).rgb());
    document->setExpanded(true);
    // L1 has no expanded image, so opening it keeps white.
    EXPECT_EQ(iconColourOf(*document), QColor(Qt::white).rgb());
}

// Roots added in a batch, with all their children, stay out of the model until endUpdate inserts
// them in a single rowsInserted. Expanding or collapsing held nodes is recorded and applied then.
TEST_F(KeyedTreeViewTest, RootsAddedInBatchModeJoinTheViewInOneInsertionAsExpanded)
{
    int insertions = 0;
    QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    tree.beginUpdate();
    KeyedTreeNode* e = tree.addRoot("FE", "E", "fc");
    folder(e);
    folder(tree.addChild("FE", "FF", "F", "fc"));
    tree.addChild("FF", "L2", "Second", "doc");
    tree.addRoot("FG", "G", "fc");
    tree.addChild("FG", "L3", "Third", "doc");
    // Expanded while held: so it reads, and so it shows once in the view.
    e->setExpanded(true);
    tree.node("FF")->setExpanded(true);
    tree.node("FF")->setExpanded(false);
    EXPECT_TRUE(e->isExpanded());
    EXPECT_FALSE(tree.node("FF")->isExpanded());
    EXPECT_EQ(tree.node("L2")->fullPath(), "E\\F\\Second");
    tree.removeNode("FG");
    EXPECT_FALSE(tree.contains("L3"));
    // Five fixture nodes plus FE, FF, FG, L2 and L3 make ten; removing FG takes L3 too, leaving
    // eight.
    EXPECT_EQ(tree.nodeCount(), 8);
    EXPECT_EQ(insertions, 0);
    tree.endUpdate();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(keysInOrder(), QStringList({"FA", "FB", "FC", "L1", "FD", "FE", "FF", "L2"}));
    EXPECT_TRUE(e->isExpanded());
    EXPECT_FALSE(tree.node("FF")->isExpanded());
    EXPECT_EQ(iconColourOf(*e), QColor(Qt::green).rgb());
    EXPECT_EQ(iconColourOf(*tree.node("FF")), QColor(Qt::yellow).rgb());

    // Children of a node in the view go straight in; held roots cleared go too.
    tree.beginUpdate();
    tree.addChild("FA", "L4", "Fourth", "doc");
    EXPECT_EQ(tree.node("L4")->parentNode(), tree.node("FA"));
    tree.addRoot("FH", "H", "fc");
    tree.clearNodes();
    tree.endUpdate();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// Removing B takes C and L1 with it, and every key in that subtree can be used again.
TEST_F(KeyedTreeViewTest, RemovingANodeTakesItsSubtreeAndFreesTheirKeys)
{
    tree.removeNode("FB");
    EXPECT_EQ(keysInOrder(), (QStringList{"FA", "FD"}));
    EXPECT_EQ(tree.nodeCount(), 2);
    for (const char* gone : {"FB", "FC", "L1"}) {
        EXPECT_FALSE(tree.contains(gone)) << gone;
        EXPECT_EQ(resumeNext([&] { tree.removeNode(gone); }).number, ErrElementNotFound);
    }
    tree.addChild("FD", "L1", "Document again", "doc");
    EXPECT_EQ(tree.node("L1")->fullPath(), "D\\Document again");

    // Deleting the node pointer removes it from the key index as well as the tree.
    delete tree.node("FD");
    EXPECT_EQ(keysInOrder(), QStringList{"FA"});
    EXPECT_EQ(tree.nodeCount(), 1);

    tree.clearNodes();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(tree.node("FA"), nullptr);
    tree.addRoot("FA", "A again");
    EXPECT_EQ(tree.nodeCount(), 1);
}

// Restoring keeps each node's expansion and the selection, and replaces the interim root FA with
// the taken one.
TEST_F(KeyedTreeViewTest, NodesTakenOutComeBackAsTheyWereOrGoWithTheirHolder)
{
    tree.node("FB")->setExpanded(true);
    tree.setSelectedNode(tree.node("L1"));
    KeyedTreeView::TakenNodes taken = tree.takeNodes();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_FALSE(tree.contains("FA"));
    // The view is used meanwhile, with the same keys.
    tree.addRoot("FA", "Other A");
    tree.restoreNodes(std::move(taken));
    EXPECT_EQ(keysInOrder(), (QStringList{"FA", "FB", "FC", "L1", "FD"}));
    EXPECT_EQ(tree.nodeCount(), 5);
    EXPECT_EQ(tree.node("FA")->text(), "A");
    EXPECT_TRUE(tree.node("FB")->isExpanded());
    EXPECT_FALSE(tree.node("FA")->isExpanded());
    EXPECT_EQ(tree.selectedNode(), tree.node("L1"));
    tree.removeNode("FB");
    EXPECT_EQ(keysInOrder(), (QStringList{"FA", "FD"}));
    EXPECT_EQ(tree.nodeCount(), 2);

    {
        KeyedTreeView::TakenNodes dropped = tree.takeNodes();
    }
    EXPECT_EQ(tree.nodeCount(), 0);
    tree.addRoot("FA", "A again");
    EXPECT_EQ(tree.nodeCount(), 1);
}

TEST_F(KeyedTreeViewTest, ForeColourAndTagStayWithTheNode)
{
    KeyedTreeNode* document = tree.node("L1");
    // A node starts with an invalid fore colour, meaning none was set.
    EXPECT_FALSE(document->foreColor().isValid());
    document->setForeColor(QColor(0, 0, 255));
    EXPECT_EQ(document->foreColor(), QColor(0, 0, 255));
    auto record = std::make_shared<QObject>();
    document->setTag(record);
    // The tag comes back as the same shared object, not a copy.
    EXPECT_EQ(tree.node("L1")->tag(), record);
}

TEST_F(KeyedTreeViewTest, HitTestFindsTheNodeUnderThePointAndRightPressKeepsTheSelection)
{
    tree.show();
    tree.ensureVisible(tree.node("FC"));
    KeyedTreeNode* c = tree.node("FC");
    KeyedTreeNode* d = tree.node("FD");
    const QPoint onC = tree.visualItemRect(c).center();
    const QPoint onD = tree.visualItemRect(d).center();
    EXPECT_EQ(tree.hitTest(onC), c);
    // Below the last row of a 400-pixel-high tree there is no node.
    EXPECT_EQ(tree.hitTest(QPoint(150, 390)), nullptr);

    QList<KeyedTreeNode*> clicked;
    QList<Qt::MouseButton> pressed;
    QObject::connect(&tree, &KeyedTreeView::nodeClick,
                     [&](KeyedTreeNode* node) { clicked.append(node); });
    QObject::connect(
        &tree, &KeyedItemView::mouseDown,
        [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { pressed.append(button); });

    sendMouse(tree, QEvent::MouseButtonPress, onC, Qt::LeftButton);
    sendMouse(tree, QEvent::MouseButtonRelease, onC, Qt::LeftButton);
    EXPECT_EQ(tree.selectedNode(), c);
    EXPECT_EQ(clicked, QList<KeyedTreeNode*>{c});

    // A right press on D raises mouseDown but leaves C selected and raises no nodeClick.
    sendMouse(tree, QEvent::MouseButtonPress, onD, Qt::RightButton);
    sendMouse(tree, QEvent::MouseButtonRelease, onD, Qt::RightButton);
    EXPECT_EQ(tree.selectedNode(), c);
    EXPECT_EQ(pressed, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton}));

    tree.setSelectedNode(nullptr);
    EXPECT_EQ(tree.selectedNode(), nullptr);
    tree.setSelectedNode(d);
    EXPECT_EQ(tree.selectedNode(), d);
}

// The view-wide text decides the tip: while it is empty, no tip shows even where a node has its
// own. Once set, it shows over nodes and over empty space alike.
TEST_F(KeyedTreeViewTest, OneTooltipTextIsShownWhereverThePointerRests)
{
    tree.show();
    const QPoint onA = tree.visualItemRect(tree.node("FA")).center();
    const auto hover = [&](const QPoint& pos) {
        // A QEvent::ToolTip help event sent to the viewport, where a hovering pointer's tip
        // request would go.
        QHelpEvent help(QEvent::ToolTip, pos, tree.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree.viewport(), &help);
    };

    // No text: no tip over a node either (the nodes have no tips of their own).
    tree.node("FA")->setToolTip(0, "a node's own tip");
    hover(onA);
    EXPECT_TRUE(QToolTip::text().isEmpty());

    tree.setToolTipText("Serial Number: 0001");
    hover(onA);
    EXPECT_EQ(QToolTip::text(), "Serial Number: 0001");
    tree.setToolTipText("Token");
    hover(QPoint(150, 390));
    EXPECT_EQ(QToolTip::text(), "Token");
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// Destroying a tree that holds a keyless root, a selected child and a root held in a batch must
// raise no selection or current-item signals.
TEST(KeyedTreeViewLifetime, GoesQuietlyWithItsNodes)
{
    int announced = 0;
    {
        KeyedTreeView tree;
        tree.addRoot({}, "without a key");
        tree.addRoot("FA", "A");
        tree.setSelectedNode(tree.addChild("FA", "L1", "One"));
        QObject::connect(&tree, &QTreeWidget::itemSelectionChanged, [&] { ++announced; });
        QObject::connect(&tree, &QTreeWidget::currentItemChanged, [&] { ++announced; });
        EXPECT_EQ(tree.nodeCount(), 3);
        // Roots still held in batch mode go with the tree as well.
        tree.beginUpdate();
        // The held root's key serves at once as the parent for L2, so L2 is held with it.
        tree.addChild(tree.addRoot("FB", "B")->key(), "L2", "Two");
    }
    EXPECT_EQ(announced, 0);
}

} // namespace
} // namespace rv
