/*
 * Checks TreeLogItem against a KeyedTreeView. The tests cover creating a wrapper for a new
 * top-level key, writing messages and captioned branches through direct and by-name calls, and
 * looking up other keys with addItem. They also cover how wrappers behave once their nodes are
 * removed. resumeNext captures the error a call raises, so a test can compare its number. Each
 * test ends by counting the tree's nodes to show that no extra node was added.
 */
#include "validation/TreeLogItem.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/KeyedTreeView.h"
#include "support/ScriptedModalDriver.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace rv {
namespace {

class TreeLogItemTest : public ::testing::Test {
protected:
    TreeLogItemTest()
    {
        // Registers one 1x1 image under each key the nodes use, so a node's imageKey names an
        // image the tree holds.
        QPixmap pixel(1, 1);
        for (const char* key : {"xml", "doc", "note"})
            images.add(QString::fromLatin1(key), QIcon(pixel));
        tree.setImageList(&images);
        driver.allowUnusedAnswers();
    }

    // Each child of a node as "image:text".
    static QStringList childrenOf(const KeyedTreeNode* node)
    {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << node->childNode(i)->imageKey() + ":" + node->childNode(i)->text();
        return children;
    }

    ScriptedModalDriver driver;
    ImageList images;
    KeyedTreeView tree;
};

TEST_F(TreeLogItemTest, ANamedItemIsANewExpandedTopNodeWhoseNameMustBeNew)
{
    const std::unique_ptr<TreeLogItem> item = CreateTreeLogItem(&tree, nullptr, "0001");
    KeyedTreeNode* node = tree.node("0001");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(item->Node(), node);
    EXPECT_EQ(node->parentNode(), nullptr);
    EXPECT_EQ(node->text(), "0001");
    EXPECT_EQ(node->imageKey(), "xml");
    EXPECT_TRUE(node->isExpanded());
    // A second item with the same key raises ErrKeyNotUnique and adds no node.
    EXPECT_EQ(resumeNext([&] { CreateTreeLogItem(&tree, nullptr, "0001"); }).number,
              ErrKeyNotUnique);
    EXPECT_EQ(tree.nodeCount(), 1);
}

TEST_F(TreeLogItemTest, MessagesBecomeChildrenAndCaptionsTwoLevelBranches)
{
    const std::unique_ptr<TreeLogItem> item = CreateTreeLogItem(&tree, nullptr, "0001");
    // AddMessage removes only CR LF pairs and keeps a lone LF or CR, while AppendMessage keeps its
    // message whole below a doc caption node.
    callByName(item.get(), "AddMessage", {"first\r\nline\nkept\r"});
    callByName(item.get(), "AppendMessage", {"index.xml", "bad\r\nchecksum"});
    KeyedTreeNode* root = tree.node("0001");
    EXPECT_EQ(childrenOf(root), (QStringList{"note:firstline\nkept\r", "doc:index.xml"}));
    EXPECT_EQ(childrenOf(root->childNode(1)), QStringList{"note:bad\r\nchecksum"});

    // A wrapper of a node without a key writes below it just the same.
    const std::unique_ptr<TreeLogItem> inner =
        CreateTreeLogItem(&tree, root->childNode(1), QString());
    EXPECT_TRUE(root->childNode(1)->isExpanded());
    inner->AddMessage("more");
    EXPECT_EQ(childrenOf(root->childNode(1)), (QStringList{"note:bad\r\nchecksum", "note:more"}));
    // Five nodes: the 0001 root, the first note, the index.xml caption and the caption's two
    // notes.
    EXPECT_EQ(tree.nodeCount(), 5);
}

TEST_F(TreeLogItemTest, AddItemWrapsTheNodeOfAKeyOrNothing)
{
    const std::unique_ptr<TreeLogItem> first = CreateTreeLogItem(&tree, nullptr, "0001");
    const std::unique_ptr<TreeLogItem> second = CreateTreeLogItem(&tree, nullptr, "0002");
    tree.node("0001")->setExpanded(false);

    // addItem finds the existing 0001 node instead of making a new one, and expands it again after
    // the collapse above.
    auto* found = qobject_cast<TreeLogItem*>(
        objectFromVariant(callByName(second.get(), "addItem", {"0001"})));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Node(), tree.node("0001"));
    EXPECT_TRUE(tree.node("0001")->isExpanded());
    EXPECT_EQ(tree.nodeCount(), 2);
    found->AddMessage("reached");
    EXPECT_EQ(childrenOf(tree.node("0001")), QStringList{"note:reached"});

    // An unknown key still yields a wrapper, but one with no node, so writing through it raises
    // ErrObjectNotSet.
    TreeLogItem* missing = second->addItem("0003");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Node(), nullptr);
    EXPECT_EQ(resumeNext([&] { missing->AddMessage("x"); }).number, ErrObjectNotSet);
    EXPECT_EQ(resumeNext([&] { missing->AppendMessage("x", "y"); }).number, ErrObjectNotSet);
    // Three nodes: both roots and the note written through the found wrapper.
    EXPECT_EQ(tree.nodeCount(), 3);
}

// A wrapper outlives the nodes it wraps: once its node, or a node above it, is removed, it
// has no node and writing raises 91 instead of touching freed memory.
TEST_F(TreeLogItemTest, RemovedNodesLeaveTheirWrappersWithoutANode)
{
    const std::unique_ptr<TreeLogItem> top = CreateTreeLogItem(&tree, nullptr, "0001");
    top->AppendMessage("index.xml", "checked");
    KeyedTreeNode* caption = tree.node("0001")->childNode(0);
    const std::unique_ptr<TreeLogItem> inner = CreateTreeLogItem(&tree, caption, QString());
    const std::unique_ptr<TreeLogItem> other = CreateTreeLogItem(&tree, nullptr, "0002");

    // Removing 0001 takes its caption node with it, so the top wrapper and the wrapper around the
    // caption both lose their node.
    tree.removeNode("0001");
    for (TreeLogItem* item : {top.get(), inner.get()}) {
        EXPECT_EQ(item->Node(), nullptr);
        EXPECT_EQ(resumeNext([&] { item->AddMessage("late"); }).number, ErrObjectNotSet);
        EXPECT_EQ(resumeNext([&] { item->AppendMessage("late", "x"); }).number, ErrObjectNotSet);
    }
    other->AddMessage("still written");
    EXPECT_EQ(childrenOf(tree.node("0002")), QStringList{"note:still written"});
    // Only 0002 and its new note remain.
    EXPECT_EQ(tree.nodeCount(), 2);
}

} // namespace
} // namespace rv
