#pragma once

#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace rv::detail {

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlErrorPtr;
#endif

struct XmlLoadOptions {
    bool validate = false;
    bool resolveExternals = false;
    bool prohibitDTD = false;
    QString externalsRoot;
    bool preserveWhiteSpace = false;
    bool substituteEntities = true; // with resolveExternals only
};

struct XmlParseResult {
    xmlDocPtr doc = nullptr; // the caller owns it; null when the load failed
    XmlParseError error;     // errorCode 0 when doc is set
};

// Parses a document held in memory. baseUrl (a file: URL, may be empty) resolves relative
// system identifiers; utf8Text says the bytes are UTF-8 whatever the declaration claims.
// Only local files are ever read for externals, and only when the options ask for them.
XmlParseResult parseXml(const QByteArray& bytes, const QByteArray& baseUrl, bool utf8Text,
                        const XmlLoadOptions& options);

// Parses a document from a file the caller opened, read from its start in pieces, never
// mapped: a file that gets shorter or longer while it is read fails the load, a file larger
// than a document may be is refused before anything is read. path names the file in errors
// and resolves relative system identifiers.
XmlParseResult parseXmlFile(QFile& file, const QString& path, const XmlLoadOptions& options);

// Parses a document from a file the same way into the caller's SAX2 callbacks, which get the
// parser context, its _private set to user; under parseXml's policy for a load without
// validation or externals, and without a document type kept. True when the document was
// read whole, well-formed, nothing refused and no callback stopped the parser.
bool parseXmlFileEvents(QFile& file, const QString& path, const xmlSAXHandler& handler, void* user);

// The local path a location names: a path as it is, a file: URL decoded; empty for anything
// else (a URL with another scheme or a remote host).
QString localPathOf(const QString& location);

// A load that failed before parsing (the file could not be read, a non-local URL).
XmlParseResult failedLoad(int code, const QString& reason);

// The first error libxml2 reports while it is in scope, kept instead of printed.
class XmlErrorCapture {
public:
    XmlErrorCapture();
    ~XmlErrorCapture();
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

    bool failed() const noexcept { return failed_; }
    const XmlParseError& first() const noexcept { return first_; }
    // Records an error that libxml2 did not report itself (a refused resource, a prohibited DTD).
    void record(int code, long line, long column, const QString& reason);
    // Records an error that explains whatever else was reported (the file changed while it
    // was read): it is the one kept, even after others.
    void recordCause(int code, long line, long column, const QString& reason);

private:
    static void onError(void* self, XmlErrorArg error);
    static void onGenericError(void*, const char*, ...) {}

    bool failed_ = false;
    bool causeKnown_ = false;
    XmlParseError first_;
    xmlStructuredErrorFunc previousStructured_;
    void* previousStructuredContext_;
    xmlGenericErrorFunc previousGeneric_;
    void* previousGenericContext_;
};

} // namespace rv::detail
