#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

class QFile;

namespace rv {

class XmlDocument;

// A document read once into a compact tree of its elements, for reading many large
// documents fast: names, attributes and text in UTF-8 in one block, elements and attributes
// in two tables, where a document tree would take a node for each. Read-only; no XPath.
class XmlElementTree {
public:
    // One element; copies refer to the same element. Valid while its tree lives and is not
    // assigned another.
    class Node {
    public:
        Node() = default;

        bool isNull() const noexcept { return tree_ == nullptr; }
        explicit operator bool() const noexcept { return tree_ != nullptr; }

        // The first child element and the next sibling element; other content is skipped.
        Node firstChild() const;
        Node nextSibling() const;
        Node parentNode() const; // null for the document element

        QByteArrayView nameUtf8() const; // with its prefix, as written
        QString nodeName() const { return QString::fromUtf8(nameUtf8()); }
        // The value of the attribute with this qualified name, ending in a NUL.
        std::optional<QByteArrayView> attributeUtf8(QByteArrayView qualifiedName) const;
        std::optional<QString> attribute(const QString& qualifiedName) const;
        QString attributeText(const QString& qualifiedName) const
        {
            return attribute(qualifiedName).value_or(QString());
        }
        // All text below the element, in document order, as read.
        QByteArray textUtf8() const;
        QString text() const { return QString::fromUtf8(textUtf8()); }

        // The same for the same element, and differs between elements of living trees.
        const void* identity() const noexcept;

    private:
        friend class XmlElementTree;
        Node(const XmlElementTree* tree, int item) : tree_(tree), item_(item) {}
        const XmlElementTree* tree_ = nullptr;
        int item_ = -1;
    };

    XmlElementTree() = default;
    // Move-only: an element's identity is where the tree keeps it, which a copy would change.
    XmlElementTree(XmlElementTree&&) noexcept = default;
    XmlElementTree& operator=(XmlElementTree&&) noexcept = default;
    XmlElementTree(const XmlElementTree&) = delete;
    XmlElementTree& operator=(const XmlElementTree&) = delete;

    // Reads a file with XmlDocument's policy for a document loaded without validation or
    // externals; true when read whole. Only plain documents are read this way: one that is
    // not well-formed, declares or refers to entities, or has anything read refused gives
    // false and an empty tree, and is left to XmlDocument, which reads such documents and
    // says what is wrong with them.
    bool load(const QString& path);
    // The same for a file the caller opened (where it checked what may be read), read from
    // its start; path names it and resolves relative references.
    bool load(QFile& file, const QString& path);
    // The elements of a loaded document, with attribute and text values as it gives them, and
    // what its entity references stand for, elements included, in their place.
    static XmlElementTree fromDocument(const XmlDocument& document);

    Node documentElement() const { return items_.empty() ? Node() : Node(this, 0); }
    bool isEmpty() const noexcept { return items_.empty(); }

    // Making one: elements are opened and closed in document order; an element's attributes
    // are added before anything below it.
    void openElement(QByteArrayView prefix, QByteArrayView localName);
    void addAttribute(QByteArrayView prefix, QByteArrayView localName, QByteArrayView value);
    void addText(QByteArrayView text);
    void closeElement();

private:
    struct Span {
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    struct Item {
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        int firstAttribute = 0;
        int attributeCount = 0;
        Span text; // an element's name or a text's content
        bool element = true;
    };
    struct Attribute {
        Span name;
        Span value;
    };

    Span store(QByteArrayView prefix, QByteArrayView localName);
    int append(Item item);
    QByteArrayView view(Span span) const { return {bytes_.constData() + span.offset, span.size}; }
    int nextElement(int item) const;

    QByteArray bytes_; // every text, each ending in a NUL
    std::vector<Item> items_;
    std::vector<Attribute> attributes_;
    int open_ = -1; // the element being read
};

} // namespace rv
