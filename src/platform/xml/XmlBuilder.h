#pragma once

#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QString>

struct _xmlNode;

namespace rv {

// Writes a new document element by element, straight into the tree, for documents made
// by the program rather than read from a file (the submission model holds hundreds of
// thousands of attributes; writing text and parsing it again would double the work).
class XmlBuilder {
public:
    // An element of the document being built; valid until finish().
    class Element {
    public:
        Element() = default;

    private:
        friend class XmlBuilder;
        explicit Element(void* node) : node_(node) {}
        void* node_ = nullptr; // xmlNodePtr
    };

    // A text looked up once in the document's dictionary, which owns the one copy.
    template <typename Kind> class Interned {
    public:
        Interned() = default;

    private:
        friend class XmlBuilder;
        explicit Interned(const void* interned) : interned_(interned) {}
        const void* interned_ = nullptr; // const xmlChar*
    };
    struct NameKind;
    struct ValueKind;
    // An attribute or element name, for names used many times over.
    using Name = Interned<NameKind>;
    // A value that many attributes hold: they share the one copy.
    using Value = Interned<ValueKind>;

    explicit XmlBuilder(const char* rootName);
    ~XmlBuilder();
    XmlBuilder(const XmlBuilder&) = delete;
    XmlBuilder& operator=(const XmlBuilder&) = delete;

    Element root() const { return root_; }
    // A new last child of parent; name is plain ASCII.
    Element add(Element parent, const char* name);
    Name name(const char* text);
    Value value(const QByteArray& utf8);
    // The calls below, which take names and values looked up beforehand, may run on several
    // threads at once as long as each thread writes below its own elements; the calls that
    // look a name or value up (name(), value(), those taking a plain text name) may not run
    // alongside them.
    Element add(Element parent, Name name);
    void set(Element element, Name name, const QByteArray& utf8Value)
    {
        set(element, name, utf8Value.constData());
    }
    void set(Element element, Name name, const char* utf8Value); // ending in a NUL
    void set(Element element, Name name, Value value);
    void set(Element element, const char* name, const QByteArray& utf8Value)
    {
        set(element, this->name(name), utf8Value);
    }
    void set(Element element, const char* name, const QString& value)
    {
        set(element, this->name(name), value.toUtf8());
    }

    // The finished document; the builder is empty afterwards.
    XmlDocument finish();

private:
    static _xmlNode* newText(Element element);
    static void attach(Element element, unsigned char* internedName, _xmlNode* text);

    void* doc_ = nullptr; // xmlDocPtr, owned until finish()
    Element root_;
};

} // namespace rv
