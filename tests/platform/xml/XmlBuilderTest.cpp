// A document written with the builder behaves like a parsed one: attributes, XPath in
// document order, edits and copies, and it outlives the builder.
#include "platform/xml/XmlBuilder.h"

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <utility>
#include <vector>

namespace rv {
namespace {

XmlDocument builtDocument()
{
    XmlBuilder builder("mirv");
    const XmlBuilder::Name id = builder.name("id");
    const XmlBuilder::Value shared = builder.value("Grüße");
    const XmlBuilder::Element outer = builder.add(builder.root(), "node");
    builder.set(outer, id, QByteArray("n1"));
    builder.set(outer, "title", QStringLiteral("Grüße"));
    for (int i = 0; i < 3; ++i) {
        const XmlBuilder::Element leaf = builder.add(outer, "leaf");
        builder.set(leaf, id, "d" + QByteArray::number(i));
        builder.set(leaf, "href", QByteArray());
        builder.set(leaf, builder.name("by"), shared);
    }
    builder.add(builder.root(), "leaf");
    return builder.finish();
}

TEST(XmlBuilder, BuiltDocumentReadsEditsAndCopiesLikeAParsedOne)
{
    XmlDocument doc = builtDocument();
    EXPECT_EQ(doc.xml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mirv><node id=\"n1\" title=\"Grüße\">"
                         "<leaf id=\"d0\" href=\"\" by=\"Grüße\"/>"
                         "<leaf id=\"d1\" href=\"\" by=\"Grüße\"/>"
                         "<leaf id=\"d2\" href=\"\" by=\"Grüße\"/></node>"
                         "<leaf/></mirv>\n");
    const XmlNodeList leaves = doc.selectNodes("//leaf");
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[2].attributeText("id"), "d2");
    EXPECT_EQ(doc.selectSingleNode("//leaf[@id=\"d1\"]"), leaves[1]);
    EXPECT_EQ(leaves[0].attribute("href"), QString(""));

    EXPECT_EQ(doc.selectNodes("//leaf[@by=\"Grüße\"]").size(), 3u);

    // Names and shared values belong to the document; replacing and copying must not free
    // them.
    XmlNode first = leaves[0];
    first.setAttribute("id", "changed");
    first.setAttribute("by", "other");
    EXPECT_EQ(doc.selectSingleNode("//leaf[@id=\"changed\"]"), first);
    EXPECT_EQ(leaves[1].attributeText("by"), "Grüße");
    const XmlDocument copy = doc.cloneDocument();
    doc = XmlDocument();
    EXPECT_EQ(copy.selectNodes("//node/leaf").size(), 3u);
    EXPECT_EQ(copy.documentElement().firstChild().attributeText("title"), "Grüße");
    EXPECT_EQ(copy.selectNodes("//leaf[@by=\"Grüße\"]").size(), 2u);
}

// Values of every length around what a text node holds inside itself read back, compare,
// serialize, change, copy and free like any other, whatever becomes of their element.
TEST(XmlBuilder, ValuesOfEveryLengthLiveAndDieWithTheirAttribute)
{
    const QByteArray e = "\xC3\xA9";        // é, two bytes
    const QByteArray euro = "\xE2\x82\xAC"; // three bytes
    const QByteArray values[] = {
        "",
        "x",
        QByteArray(14, 'a'),
        QByteArray(15, 'b'),
        QByteArray(16, 'c'),
        QByteArray(17, 'd'),
        QByteArray(40, 'f'),
        QByteArray(1000, 'g'),
        e.repeated(7),         // 14 bytes
        e.repeated(7) + "h",   // 15
        e.repeated(8),         // 16
        e.repeated(8) + "i",   // 17
        euro.repeated(5),      // 15
        euro.repeated(5) + "j" // 16
    };
    const auto text = [](const QByteArray& utf8) { return QString::fromUtf8(utf8); };
    QString expectedXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>";
    XmlDocument doc;
    {
        XmlBuilder builder("r");
        const XmlBuilder::Name a = builder.name("a");
        for (const QByteArray& value : values) {
            const XmlBuilder::Element element = builder.add(builder.root(), "e");
            // From a copy that is gone once set: the attribute must hold its own.
            builder.set(element, a, QByteArray(value.constData(), value.size()));
            builder.set(element, "b", QByteArray(value + "!"));
            expectedXml += "<e a=\"" + text(value) + "\" b=\"" + text(value) + "!\"/>";
        }
        doc = builder.finish();
    }
    EXPECT_EQ(doc.xml(), expectedXml + "</r>\n");

    const XmlNodeList elements = doc.selectNodes("/r/e");
    ASSERT_EQ(elements.size(), std::size(values));
    std::vector<std::pair<XmlNode, QString>> removed; // with the value of its "b"
    for (size_t i = 0; i < elements.size(); ++i) {
        const QString value = text(values[i]);
        SCOPED_TRACE(testing::Message()
                     << values[i].size() << " bytes: " << values[i].left(20).toStdString());
        XmlNode element = elements[i];
        EXPECT_EQ(element.attribute("a"), value);
        EXPECT_EQ(element.attributeText("b"), value + u'!');
        for (const QString& query :
             {QStringLiteral("//e[@a='%1']"), QStringLiteral("//e[@a='%1' and true()]")}) {
            const XmlNodeList found = doc.selectNodes(query.arg(value));
            ASSERT_EQ(found.size(), 1u) << query.toStdString();
            EXPECT_EQ(found[0], element);
        }
        const XmlNode copy = element.cloneNode(true);
        EXPECT_EQ(copy.attribute("a"), value);
        EXPECT_EQ(copy.attributeText("b"), value + u'!');
        // Every other one overwritten, every third one taken out of the tree.
        if (i % 2 == 0) {
            element.setAttribute("a", value + u'+');
            EXPECT_EQ(element.attribute("a"), value + u'+');
            EXPECT_EQ(doc.selectNodes(QStringLiteral("//e[@a='%1+']").arg(value)).size(), 1u);
        }
        if (i % 3 == 0)
            removed.emplace_back(doc.documentElement().removeChild(element), value + u'!');
    }
    // The removed elements are freed with the document, once nothing refers to either.
    doc = XmlDocument();
    ASSERT_EQ(removed.size(), 5u);
    for (const auto& [element, b] : removed)
        EXPECT_EQ(element.attributeText("b"), b);
    removed.clear();
}

// The nodes the parser library made and has not freed yet, while counted.
int liveNodes = 0;

TEST(XmlBuilder, UnfinishedBuilderFreesItsTree)
{
    const xmlRegisterNodeFunc made = xmlRegisterNodeDefault([](xmlNodePtr) { ++liveNodes; });
    const xmlDeregisterNodeFunc freed = xmlDeregisterNodeDefault([](xmlNodePtr) { --liveNodes; });
    {
        XmlBuilder builder("mirv");
        const XmlBuilder::Element node = builder.add(builder.root(), "node");
        builder.set(node, "id", QByteArray("x"));
        builder.set(node, "title", QByteArray("longer than a text node holds itself"));
        // The document, two elements, two attributes and their texts.
        EXPECT_EQ(liveNodes, 7);
    }
    EXPECT_EQ(liveNodes, 0);
    xmlRegisterNodeDefault(made);
    xmlDeregisterNodeDefault(freed);
}

} // namespace
} // namespace rv
