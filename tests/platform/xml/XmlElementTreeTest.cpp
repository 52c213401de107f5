// Reading a document straight from the parser into an element tree, against the same document
// read into a document tree: the same elements, attributes and texts, and an empty tree for
// every document left to the document tree.
#include "platform/xml/XmlElementTree.h"
#include "platform/xml/XmlDocument.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace rv {
namespace {

using Node = XmlElementTree::Node;
using Text = std::optional<std::string>;

// Turns a looked-up value into a printable one while keeping an absent value (nullopt) apart from
// an empty one (an empty string).
Text textOf(std::optional<QByteArrayView> value)
{
    return value ? Text(value->toByteArray().toStdString()) : std::nullopt;
}

// What a reader sees of one element; texts as std::string so that failures print them.
struct ElementFacts {
    std::string name;
    Text parent;
    std::string text;
    std::vector<Text> attributes; // in the order asked

    // Memberwise equality over all four fields, so attribute values must agree position by
    // position; both sides are always asked the same names in the same order.
    friend bool operator==(const ElementFacts&, const ElementFacts&) = default;
    friend void PrintTo(const ElementFacts& facts, std::ostream* out)
    {
        *out << facts.name << " (in " << facts.parent.value_or("nothing") << ") text \""
             << facts.text << "\" attributes";
        for (const Text& value : facts.attributes)
            *out << ' ' << (value ? '"' + *value + '"' : std::string("<none>"));
    }
};

// Gathers the facts from the element tree. The parent's name is recorded only when parentNode()
// yields a non-null node, and there is one attribute entry per asked name, in the asked order.
ElementFacts factsOf(const Node& element, const std::vector<QByteArray>& names)
{
    ElementFacts facts{
        element.nameUtf8().toByteArray().toStdString(), {}, element.textUtf8().toStdString(), {}};
    if (const Node parent = element.parentNode())
        facts.parent = parent.nameUtf8().toByteArray().toStdString();
    for (const QByteArray& name : names)
        facts.attributes.push_back(textOf(element.attributeUtf8(name)));
    return facts;
}

// The same facts from the document tree. A parent counts only when it is an element, so the
// document element, whose parent is the document node, gets no parent name. This matches the
// element-tree side, which records none for a null parent.
ElementFacts factsOf(const XmlNode& element, const std::vector<QByteArray>& names)
{
    ElementFacts facts{element.nodeName().toStdString(), {}, element.text().toStdString(), {}};
    if (const XmlNode parent = element.parentNode(); parent.nodeType() == NODE_ELEMENT)
        facts.parent = parent.nodeName().toStdString();
    for (const QByteArray& name : names) {
        // The UTF-8 name is decoded to a QString for the document tree's lookup. An absent
        // attribute maps to nullopt, just as textOf does for the element tree.
        const std::optional<QString> value = element.attribute(QString::fromUtf8(name));
        facts.attributes.push_back(value ? Text(value->toStdString()) : std::nullopt);
    }
    return facts;
}

// Every element, in document order, without recursion.
std::vector<Node> elementsOf(const XmlElementTree& tree)
{
    std::vector<Node> elements;
    std::vector<Node> pending;
    if (const Node root = tree.documentElement())
        pending.push_back(root);
    while (!pending.empty()) {
        const Node element = pending.back();
        pending.pop_back();
        elements.push_back(element);
        std::vector<Node> children;
        for (Node child = element.firstChild(); child; child = child.nextSibling())
            children.push_back(child);
        // Children are pushed in reverse so the first child is popped next. For r with children a
        // and b: pending becomes [b, a], a and its subtree come out before b.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return elements;
}

// The names of an element's attributes as the document tree has them.
std::vector<QByteArray> attributeNamesOf(const XmlNode& element)
{
    std::vector<QByteArray> names;
    // The "@*" selection yields the element's attribute nodes; their names become the element's
    // own names to compare.
    for (const XmlNode& attribute : element.selectNodes(QStringLiteral("@*")))
        names.push_back(attribute.nodeName().toUtf8());
    return names;
}

// Asked of every element besides its own attributes: names no element has, and names of
// namespace declarations, which are not attributes of the tree.
const QByteArray kAlsoAsked[] = {"missing", "xlink:href", "href", "xmlns", "xmlns:xlink"};

// Validation is off, and white space is kept so white-space-only text between elements stays in
// the text, e.g. "\n  \n  \n" for the prefixed root. A failed load still returns the document;
// callers check isEmpty().
XmlDocument documentTreeOf(const QString& path)
{
    XmlDocument document;
    document.validateOnParse = false;
    document.preserveWhiteSpace = true;
    document.load(path);
    return document;
}

// The tree read from the parser against the document tree's elements, both directly and as
// converted, element by element.
void expectSameAsDocumentTree(const XmlElementTree& read, const XmlDocument& document)
{
    // Checks two paths at once: the tree the parser built directly, and the tree converted from
    // the document tree. Both must list the same elements as the document tree.
    const XmlElementTree converted = XmlElementTree::fromDocument(document);
    const XmlNodeList expected = document.selectNodes(QStringLiteral("//*"));
    const std::vector<Node> readElements = elementsOf(read);
    const std::vector<Node> convertedElements = elementsOf(converted);
    // These are assertions rather than expectations because the loop below indexes all three lists
    // by the same i; unequal sizes would read past the end.
    ASSERT_EQ(readElements.size(), expected.size());
    ASSERT_EQ(convertedElements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::vector<QByteArray> own = attributeNamesOf(expected[i]);
        std::vector<QByteArray> asked = own;
        asked.insert(asked.end(), std::begin(kAlsoAsked), std::end(kAlsoAsked));
        // The two element trees must also agree on names no element has and on namespace
        // declarations, the names the document tree is not asked about.
        EXPECT_EQ(factsOf(readElements[i], asked), factsOf(convertedElements[i], asked));
        EXPECT_EQ(factsOf(readElements[i], own), factsOf(expected[i], own));
    }
}

// The first element of that name in document order.
Node elementNamed(const XmlElementTree& tree, QByteArrayView name)
{
    // Linear search in document order; a null Node comes back when no element matches, which the
    // caller asserts against.
    for (const Node& element : elementsOf(tree))
        if (element.nameUtf8() == name)
            return element;
    return {};
}

// One spot check. A null attribute means the element's text is checked, and a nullopt value means
// the attribute must be absent.
struct Point {
    const char* element;
    const char* attribute; // the element's text when null
    Text value;
};

struct PlainCase {
    const char* description;
    QByteArray content;
    std::vector<Point> points;
};

void PrintTo(const PlainCase& row, std::ostream* out)
{
    *out << row.description;
}

// A little-endian encoder with WriteBom puts the byte order mark first, so the parser has to
// detect UTF-16 from the bytes rather than assume UTF-8.
QByteArray utf16WithBom(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// A text long enough that the parser hands it over in many pieces, with references and
// CDATA between, as written and as read.
struct LongText {
    QByteArray written;
    std::string read;
};

LongText longText()
{
    LongText text;
    for (int line = 0; text.written.size() < 150000; ++line) {
        const QByteArray number = QByteArray::number(line);
        text.written += "line " + number + " &amp; &#233;<![CDATA[<raw>]]> more\n";
        text.read += "line " + number.toStdString() + " & é<raw> more\n";
    }
    return text;
}

std::vector<PlainCase> plainCases()
{
    const LongText text = longText();
    QByteArray longValue;
    std::string longValueRead;
    // A 20000-piece attribute value with a reference in each piece. For i = 7 the written form
    // adds "a&amp;b7" and the expected form adds "a&b7".
    for (int i = 0; i < 20000; ++i) {
        longValue += "a&amp;b" + QByteArray::number(i);
        longValueRead += "a&b" + std::to_string(i);
    }
    // The rows fix what a reader sees. Namespace declarations are not attributes. An element's
    // text joins all descendant text in document order ("123456axc"). Literal tab, newline and
    // CRLF in attribute values each become one space, while character references keep them.
    // Defaults from an internal subset are not applied, while list="  a   b  " reads as "a b". An
    // external DTD is never read, so its xlink:type and operation stay absent.
    return {
        {"prefixes and namespaces",
         "<?xml version=\"1.0\"?>\n"
         "<r:root xmlns:r=\"urn:r\" xmlns=\"urn:d\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "r:id=\"1\">\n"
         "  <leaf xlink:href=\"a/b.pdf\" href=\"plain\" xml:lang=\"fr\"/>\n"
         "  <r:leaf xmlns:x=\"urn:x\" x:href=\"other\"/>\n"
         "</r:root>\n",
         {{"r:root", "r:id", "1"},
          {"r:root", "xmlns", std::nullopt},
          {"r:root", "xmlns:xlink", std::nullopt},
          {"r:root", nullptr, "\n  \n  \n"},
          {"leaf", "xlink:href", "a/b.pdf"},
          {"leaf", "href", "plain"},
          {"leaf", "xml:lang", "fr"},
          {"r:leaf", "x:href", "other"},
          {"r:leaf", "href", std::nullopt}}},
        {"references in attribute values",
         "<r amp=\"x&amp;y\" lt=\"&lt;&gt;\" dec=\"&#38;\" hex=\"&#x26;\" twice=\"&amp;#38;\" "
         "e=\"&#233;\" quot=\"&quot;&apos;\" all=\"&amp;&amp;&#38;a&lt;&#x26;\"/>",
         {{"r", "amp", "x&y"},
          {"r", "lt", "<>"},
          {"r", "dec", "&"},
          {"r", "hex", "&"},
          {"r", "twice", "&#38;"},
          {"r", "e", "é"},
          {"r", "quot", "\"'"},
          {"r", "all", "&&&a<&"}}},
        {"references in text",
         "<r>x&amp;y &lt;&gt; &#38;&#x26; &#233; &quot;&apos; &amp;#38;</r>",
         {{"r", nullptr, "x&y <> && é \"' &#38;"}}},
        {"CDATA sections",
         "<r>a<![CDATA[<b>&amp;</b>]]>c<![CDATA[]]>d<s><![CDATA[x]]></s></r>",
         {{"r", nullptr, "a<b>&amp;</b>cdx"}, {"s", nullptr, "x"}}},
        {"comments and processing instructions between texts",
         "<r>a<!-- c -->b<?pi data?>c<s>d<!---->e</s>f</r>",
         {{"r", nullptr, "abcdef"}, {"s", nullptr, "de"}}},
        {"text around child elements",
         "<r>1<a>2<b>3</b>4</a>5<c/>6<p>a<i>x</i>c</p></r>",
         {{"r", nullptr, "123456axc"},
          {"a", nullptr, "234"},
          {"c", nullptr, ""},
          {"p", nullptr, "axc"}}},
        {"text and an attribute value in many pieces",
         "<r><t>" + text.written + "</t><after long=\"" + longValue + "\"/>" + text.written +
             "</r>",
         {{"t", nullptr, text.read},
          {"after", "long", longValueRead},
          {"r", nullptr, text.read + text.read}}},
        {"white space in attribute values",
         "<r tab=\"x\ty\" nl=\"x\ny\" crlf=\"x\r\ny\" refs=\"x&#9;y&#10;z&#13;\" "
         "spaces=\"  two  spaces \"/>",
         {{"r", "tab", "x y"},
          {"r", "nl", "x y"},
          {"r", "crlf", "x y"},
          {"r", "refs", "x\ty\nz\r"},
          {"r", "spaces", "  two  spaces "}}},
        {"non-ASCII names, values and text",
         "<größe maß=\"Öl &#x65E5;本\">Grüße 😀</größe>",
         {{"größe", "maß", "Öl 日本"}, {"größe", nullptr, "Grüße 😀"}}},
        {"empty elements",
         "<r><e/><f></f><g> </g></r>",
         {{"e", nullptr, ""}, {"f", nullptr, ""}, {"g", nullptr, " "}, {"r", nullptr, " "}}},
        {"document type named by a system identifier only",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE ectd:ectd SYSTEM \"dtd/r.dtd\">\n"
         "<ectd:ectd xmlns:ectd=\"urn:e\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "<leaf xlink:href=\"a.pdf\"><title>T</title></leaf></ectd:ectd>\n",
         {{"leaf", "xlink:href", "a.pdf"},
          {"leaf", "xlink:type", std::nullopt},
          {"leaf", "operation", std::nullopt},
          {"title", nullptr, "T"}}},
        {"UTF-16 with a byte order mark",
         utf16WithBom(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                     "<r a=\"é€\">ü𝄞</r>")),
         {{"r", "a", "é€"}, {"r", nullptr, "ü𝄞"}}},
        {"ISO-8859-1 declared",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\xFC</r>",
         {{"r", "a", "é"}, {"r", nullptr, "ü"}}},
        {"internal subset declaring attribute lists only",
         "<!DOCTYPE r [\n"
         "<!ELEMENT r ANY>\n"
         "<!ATTLIST r kind CDATA \"memo\" list NMTOKENS #IMPLIED>\n"
         "<!ATTLIST e fixed CDATA #FIXED \"f\" kind CDATA \"k\">\n"
         "<!-- no entities -->\n"
         "]>\n"
         "<r list=\"  a   b  \"><e kind=\"given\"/><e2/></r>",
         {{"r", "kind", std::nullopt},
          {"r", "list", "a b"},
          {"e", "kind", "given"},
          {"e", "fixed", std::nullopt}}},
        {"namespace declared by a default of the internal subset",
         "<!DOCTYPE r [<!ATTLIST r xmlns:xlink CDATA #FIXED \"http://www.w3.org/1999/xlink\">]>"
         "<r><leaf xlink:href=\"a.pdf\"/></r>",
         {{"leaf", "xlink:href", "a.pdf"}, {"r", "xmlns:xlink", std::nullopt}}},
    };
}

// Each test gets its own temporary directory, removed with its content when the fixture is
// destroyed. Files are written there rather than parsed from memory because both trees load from a
// path.
class XmlElementTreeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every write below lands in this directory, so the rest of the test is meaningless
        // without it.
        ASSERT_TRUE(dir.isValid());
        // Never read: neither reading resolves externals.
        write("dtd/r.dtd", "<!ATTLIST leaf xlink:type CDATA #FIXED \"simple\" "
                           "operation CDATA \"new\">\n<!ENTITY e \"from the DTD\">\n");
    }
    // Creates any missing parent directories, then truncates, so reusing a name replaces the
    // earlier content. A failed open is recorded by EXPECT, but the path is still returned.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.path() + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
};

class PlainDocuments : public XmlElementTreeFiles,
                       public ::testing::WithParamInterface<PlainCase> {};

// Loads the same file both ways. The whole-tree comparison comes first, then the spot checks, each
// of which looks at the first element of its name.
TEST_P(PlainDocuments, ReadAsTheDocumentTreeReadsThem)
{
    const PlainCase& row = GetParam();
    const QString path = write("doc.xml", row.content);
    XmlElementTree read;
    ASSERT_TRUE(read.load(path));
    const XmlDocument document = documentTreeOf(path);
    // A document the document tree cannot read would make every comparison meaningless, so the
    // parser's reason is printed and the test stops.
    ASSERT_FALSE(document.isEmpty()) << document.parseError().reason.toStdString();
    expectSameAsDocumentTree(read, document);
    for (const Point& point : row.points) {
        const Node element = elementNamed(read, point.element);
        ASSERT_TRUE(element) << point.element;
        const Text value = point.attribute ? textOf(element.attributeUtf8(point.attribute))
                                           : Text(element.textUtf8().toStdString());
        // The failure message names the element and the attribute, or "text" when the element's
        // text was checked.
        EXPECT_EQ(value, point.value) << point.element << ' ' << (point.attribute ?: "text");
    }
}

// Each instantiated test is named from its row's description through caseName.
INSTANTIATE_TEST_SUITE_P(XmlElementTree, PlainDocuments, ::testing::ValuesIn(plainCases()),
                         [](const auto& info) { return caseName(info.param.description); });

struct NotPlainCase {
    const char* description;
    std::optional<QByteArray> content; // no file at all when none
};

void PrintTo(const NotPlainCase& row, std::ostream* out)
{
    *out << row.description;
}

// Every row must make the load fail. These include well-formed documents that merely declare an
// entity, even one never used, and references to entities that are undeclared or declared only in
// the unread external subset.
const NotPlainCase kNotPlain[] = {
    {"missing file", std::nullopt},
    {"empty file", ""},
    {"declaration only", "<?xml version=\"1.0\"?>\n"},
    {"unclosed element", "<r><a>text"},
    {"mismatched end tag", "<r><a>text</b></r>"},
    {"a second document element", "<r/><s/>"},
    {"undeclared prefix of an element", "<r><x:a/></r>"},
    {"undeclared prefix of an attribute", "<r x:a=\"1\"/>"},
    {"internal entity in text", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>a&e;b</r>"},
    {"internal entity in an attribute", "<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"a&e;b\"/>"},
    {"internal entity declared, never used", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>a</r>"},
    {"parameter entity declared", "<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>"},
    {"external entity declared", "<!DOCTYPE r [<!ENTITY e SYSTEM \"dtd/r.dtd\">]><r/>"},
    {"unparsed entity declared",
     "<!DOCTYPE r [<!NOTATION gif SYSTEM \"viewer\"><!ENTITY pic SYSTEM \"p.gif\" NDATA gif>]>"
     "<r/>"},
    // The external subset would declare it, but is not read.
    {"entity of an unread external subset in text",
     "<!DOCTYPE r SYSTEM \"dtd/r.dtd\"><r>a&e;b</r>"},
    {"entity of an unread external subset in an attribute",
     "<!DOCTYPE r SYSTEM \"dtd/r.dtd\"><r a=\"a&e;b\"/>"},
    {"undeclared entity in text", "<r>a&e;b</r>"},
    {"undeclared entity in an attribute", "<r a=\"a&e;b\"/>"},
};

class NotPlainDocuments : public XmlElementTreeFiles,
                          public ::testing::WithParamInterface<NotPlainCase> {};

TEST_P(NotPlainDocuments, LeaveAnEmptyTree)
{
    const NotPlainCase& row = GetParam();
    XmlElementTree tree;
    // Nothing of what the tree held before stays.
    ASSERT_TRUE(tree.load(write("plain.xml", "<old a=\"1\">text</old>")));
    const QString path =
        row.content ? write("doc.xml", *row.content) : dir.path() + QStringLiteral("/none.xml");
    EXPECT_FALSE(tree.load(path));
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_TRUE(tree.documentElement().isNull());
}

INSTANTIATE_TEST_SUITE_P(XmlElementTree, NotPlainDocuments, ::testing::ValuesIn(kNotPlain),
                         [](const auto& info) { return caseName(info.param.description); });

// libxml2 refuses documents nested deeper than it allows; both readings agree on where.
TEST_F(XmlElementTreeFiles, NestingAroundTheParsersLimitReadAsByTheDocumentTree)
{
    // Depths just around the parser's nesting limit and far beyond it. The test does not fix which
    // depths load, only that both readings agree.
    for (const int depth : {257, 258, 300, 5000}) {
        // Builds depth nested empty elements, e.g. depth 2 gives "<e><e></e></e>". Rewriting the
        // same name each time truncates the previous file.
        const QString path = write("deep.xml", QByteArray("<e>").repeated(depth) +
                                                   QByteArray("</e>").repeated(depth));
        XmlElementTree read;
        const bool loaded = read.load(path);
        const XmlDocument document = documentTreeOf(path);
        // The element tree loads exactly when the document tree ends up non-empty; the depth is
        // printed to show which one disagreed.
        ASSERT_EQ(loaded, !document.isEmpty()) << depth;
        // A failed load must leave the tree empty and a successful one non-empty.
        EXPECT_EQ(read.isEmpty(), !loaded) << depth;
        if (loaded)
            expectSameAsDocumentTree(read, document);
    }
}

// A document tree keeps entity references as they are; the element tree made from it holds
// what they stand for, elements and their prefixed names included, as the same document read
// with every reference written out, whether its document type was read or not.
TEST_F(XmlElementTreeFiles, EntitiesStandForTheirElementsAsIfWrittenOut)
{
    // The entities nest: two expands to leaf twice, and amp2 stands for "t&t" in text, in an
    // attribute value and inside another entity's replacement.
    const QByteArray withEntities =
        "<!DOCTYPE r [<!ATTLIST r xmlns:xlink CDATA #FIXED \"urn:x\">"
        "<!ENTITY amp2 \"t&amp;t\">"
        "<!ENTITY leaf \"<leaf ID='a' xlink:href='&amp2;.pdf'>T &amp2;<title>&amp2;</title>"
        "</leaf>\"><!ENTITY two \"&leaf;-&leaf;\">]>"
        "<r><s>a&leaf;b</s><s>&two;&amp2;</s></r>";
    const QByteArray leaf =
        "<leaf ID='a' xlink:href='t&amp;t.pdf'>T t&amp;t<title>t&amp;t</title></leaf>";
    const QByteArray writtenOut =
        "<r xmlns:xlink=\"urn:x\"><s>a" + leaf + "b</s><s>" + leaf + "-" + leaf + "t&amp;t</s></r>";
    XmlElementTree expected;
    ASSERT_TRUE(expected.load(write("out.xml", writtenOut)));
    const std::vector<QByteArray> names = {"ID", "xlink:href", "href"};
    std::vector<ElementFacts> expectedFacts;
    for (const Node& element : elementsOf(expected))
        expectedFacts.push_back(factsOf(element, names));
    // Expanded, the document holds r, two s, three leaf and three title elements: 9 in all.
    ASSERT_EQ(expectedFacts.size(), 9u);

    const QString path = write("doc.xml", withEntities);
    // With substituteEntities off, the document tree keeps the references as nodes, so expanding
    // them falls to fromDocument. This holds whether or not resolveExternals lets the document
    // type be read.
    for (const bool typeRead : {false, true}) {
        SCOPED_TRACE(testing::Message() << "document type read " << typeRead);
        XmlDocument document;
        document.validateOnParse = false;
        document.preserveWhiteSpace = true;
        document.resolveExternals = typeRead;
        document.substituteEntities = false;
        ASSERT_TRUE(document.load(path)) << document.parseError().reason.toStdString();
        const XmlElementTree converted = XmlElementTree::fromDocument(document);
        std::vector<ElementFacts> facts;
        for (const Node& element : elementsOf(converted))
            facts.push_back(factsOf(element, names));
        EXPECT_EQ(facts, expectedFacts);
    }
}

// A default-constructed Node is null. Every accessor on it answers empty: null nodes, empty names
// and text, nullopt attributes, and an empty string from attributeText, which returns no optional.
TEST(XmlElementTreeNode, NullNodeGivesNothing)
{
    const Node none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none);
    EXPECT_TRUE(none.firstChild().isNull());
    EXPECT_TRUE(none.nextSibling().isNull());
    EXPECT_TRUE(none.parentNode().isNull());
    EXPECT_TRUE(none.nameUtf8().isEmpty());
    EXPECT_TRUE(none.nodeName().isEmpty());
    EXPECT_EQ(none.attributeUtf8("a"), std::nullopt);
    EXPECT_EQ(none.attribute(QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(none.attributeText(QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(none.textUtf8().isEmpty());
    EXPECT_TRUE(none.text().isEmpty());
    // A null identity is what the identity test below relies on to tell a null node from a real
    // element.
    EXPECT_EQ(none.identity(), nullptr);
    const XmlElementTree empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.documentElement().isNull());
}

// Identities in document order, so two trees can be compared element by element.
std::vector<const void*> identitiesOf(const XmlElementTree& tree)
{
    std::vector<const void*> identities;
    for (const Node& element : elementsOf(tree))
        identities.push_back(element.identity());
    return identities;
}

// What is found by an element's identity stays found however the tree is handed on.
TEST_F(XmlElementTreeFiles, IdentityFollowsTheElementThroughCopiesAndMoves)
{
    // In document order the elements are r, a, b, c, c (indices 0 to 4). The texts t and u are not
    // elements and are skipped by firstChild and nextSibling.
    const QString path = write("doc.xml", "<r>t<a/><b><c/>u<c/></b></r>");
    XmlElementTree tree;
    ASSERT_TRUE(tree.load(path));
    const std::vector<Node> elements = elementsOf(tree);
    ASSERT_EQ(elements.size(), 5u);
    const std::vector<const void*> identities = identitiesOf(tree);
    const std::set<const void*> distinct(identities.begin(), identities.end());
    // Equal sizes mean no two elements share an identity, and no element may have the null
    // identity.
    EXPECT_EQ(distinct.size(), identities.size());
    EXPECT_EQ(distinct.count(nullptr), 0u);

    const Node copy = elements[2];
    EXPECT_EQ(copy.identity(), elements[2].identity());
    // A different route to b, document element to a to its next sibling, must reach the same
    // identity as the walk.
    EXPECT_EQ(tree.documentElement().firstChild().nextSibling().identity(), identities[2]);
    EXPECT_EQ(elements[4].parentNode().identity(), identities[2]);
    // The first c's next sibling is the second c, because the text u between them is not a node of
    // the walk.
    EXPECT_EQ(elements[3].nextSibling().identity(), identities[4]);

    // Moving the tree must not change any element's identity.
    XmlElementTree moved(std::move(tree));
    EXPECT_EQ(identitiesOf(moved), identities);
    XmlElementTree assigned;
    ASSERT_TRUE(assigned.load(write("other.xml", "<other><x/></other>")));
    // Move-assigning over a tree that already holds another document must bring the moved
    // identities along and keep parent links working.
    assigned = std::move(moved);
    EXPECT_EQ(identitiesOf(assigned), identities);
    EXPECT_EQ(elementsOf(assigned)[4].parentNode().nameUtf8(), "b");

    // Another tree of the same document: none of its elements is taken for one of these.
    XmlElementTree again;
    // The same file loaded again yields new elements, whose identities must match none of the
    // first tree's, so identity is per element and not per position in the document.
    ASSERT_TRUE(again.load(path));
    for (const void* identity : identitiesOf(again))
        EXPECT_EQ(distinct.count(identity), 0u);
}

} // namespace
} // namespace rv
