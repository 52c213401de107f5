// A document written with the builder behaves like a parsed one: attributes, XPath in
// document order, edits and copies, and it outlives the builder.
#include "platform/XmlBuilder.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// Builds a root "mirv" holding one "node" with three "leaf" children and a trailing empty "leaf".
// It mixes interned names and values with plain text, so each way of setting an attribute appears
// in the output.
XmlDocument builtDocument()
{
    XmlBuilder builder("mirv");
    // A name made once and reused for every id attribute, while the other attributes pass their
    // name as text.
    const XmlBuilder::Name id = builder.name("id");
    // One value given to all three leaves' "by" attribute, so the edits below can show that
    // replacing it on one leaf leaves the others alone.
    const XmlBuilder::Value shared = builder.value("Grüße");
    const XmlBuilder::Element outer = builder.add(builder.root(), "node");
    builder.set(outer, id, QByteArray("n1"));
    builder.set(outer, "title", QStringLiteral("Grüße"));
    for (int i = 0; i < 3; ++i) {
        const XmlBuilder::Element leaf = builder.add(outer, "leaf");
        builder.set(leaf, id, "d" + QByteArray::number(i));
        // An empty byte array still writes the attribute, as href="" in the expected text.
        builder.set(leaf, "href", QByteArray());
        builder.set(leaf, builder.name("by"), shared);
    }
    builder.add(builder.root(), "leaf");
    // finish() hands the tree to the document, which must stay valid after the builder is gone at
    // the end of this function.
    return builder.finish();
}

TEST(XmlBuilder, BuiltDocumentReadsEditsAndCopiesLikeAParsedOne)
{
    XmlDocument doc = builtDocument();
    // Attributes keep the order they were set in, and childless elements are written self-closed.
    EXPECT_EQ(doc.xml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mirv><node id=\"n1\" title=\"Grüße\">"
                         "<leaf id=\"d0\" href=\"\" by=\"Grüße\"/>"
                         "<leaf id=\"d1\" href=\"\" by=\"Grüße\"/>"
                         "<leaf id=\"d2\" href=\"\" by=\"Grüße\"/></node>"
                         "<leaf/></mirv>\n");
    // Document order: the three nested leaves come first, then the root's last child.
    const XmlNodeList leaves = doc.selectNodes("//leaf");
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[2].attributeText("id"), "d2");
    EXPECT_EQ(doc.selectSingleNode("//leaf[@id=\"d1\"]"), leaves[1]);
    EXPECT_EQ(leaves[0].attribute("href"), QString(""));

    // Only the three nested leaves carry "by"; the trailing leaf has no attributes.
    EXPECT_EQ(doc.selectNodes("//leaf[@by=\"Grüße\"]").size(), 3u);

    // Names and shared values belong to the document; replacing and copying must not free
    // them.
    XmlNode first = leaves[0];
    first.setAttribute("id", "changed");
    // Replaces the shared value on this leaf only; leaves[1], checked next, keeps it.
    first.setAttribute("by", "other");
    EXPECT_EQ(doc.selectSingleNode("//leaf[@id=\"changed\"]"), first);
    EXPECT_EQ(leaves[1].attributeText("by"), "Grüße");
    const XmlDocument copy = doc.cloneDocument();
    // Dropping the original must leave the clone usable.
    doc = XmlDocument();
    EXPECT_EQ(copy.selectNodes("//node/leaf").size(), 3u);
    EXPECT_EQ(copy.documentElement().firstChild().attributeText("title"), "Grüße");
    // Two, because the first leaf's "by" was changed to "other" before cloning.
    EXPECT_EQ(copy.selectNodes("//leaf[@by=\"Grüße\"]").size(), 2u);
}

TEST(XmlBuilder, UnfinishedBuilderFreesItsTree)
{
    XmlBuilder builder("mirv");
    builder.set(builder.add(builder.root(), "node"), "id", QByteArray("x"));
}

} // namespace
} // namespace rv
