/*
 * Parses XML bytes with libxml2 under per-call rules for external resources, DTDs and validation.
 * parseXml installs one process-wide entity loader once. It then sets a thread-local LoadSession,
 * which that loader and a DOCTYPE hook on the parser context read, and an XmlErrorCapture that
 * keeps only the first error. Parser flags come from the options. The result holds either the
 * document, with blank text removed unless white space is preserved, or the first recorded error.
 * Outside a session the loader defers to whatever loader was installed before it.
 */
#include "platform/XmlParse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <memory>
#include <mutex>

namespace rv::detail {

namespace {

// Codes for what we report ourselves; negative like the platform's parse errors.
constexpr int kRefusedResource = XML_IO_NETWORK_ATTEMPT;
// Used when a permitted file cannot be opened; kProhibitedDtd is used when a DOCTYPE meets
// prohibitDTD.
constexpr int kUnreadableResource = XML_IO_LOAD_ERROR;
constexpr int kProhibitedDtd = XML_ERR_USER_STOP;

// The state of the load running on this thread, if any; the entity loader and the DOCTYPE hook
// consult it, other libxml2 users on the process never see our policy.
struct LoadSession {
    const XmlLoadOptions* options = nullptr;
    QString canonicalRoot; // externalsRoot resolved; empty when none is set
    // This is kept apart from canonicalRoot because canonicalFilePath is empty for a folder that
    // does not exist. A set root that does not resolve then refuses every file rather than
    // admitting all.
    bool rootSet = false;
    XmlErrorCapture* errors = nullptr;
    // The context's own handler, called after the hook so libxml2 still records the DOCTYPE.
    internalSubsetSAXFunc originalInternalSubset = nullptr;
};

// Each thread sees only its own load, so concurrent parses on different threads do not share
// options or errors.
thread_local LoadSession* currentSession = nullptr;
xmlExternalEntityLoader previousLoader = nullptr;

long inputLine(xmlParserCtxtPtr ctxt)
{
    return (ctxt && ctxt->input) ? ctxt->input->line : 0;
}

long inputColumn(xmlParserCtxtPtr ctxt)
{
    return (ctxt && ctxt->input) ? ctxt->input->col : 0;
}

// The local file an external identifier names, or an empty text with the reason it is refused.
QString localFileFor(const QString& url, const LoadSession& session, QString* refusal)
{
    QString path = localPathOf(url);
    if (path.isEmpty()) {
        *refusal = QStringLiteral("only local files are read");
        return {};
    }
    // A relative path is taken against the current working directory and cleaned of "." and ".."
    // parts.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (session.rootSet) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QString& root = session.canonicalRoot;
        // The trailing slash stops root "/data/x" from admitting "/data/xyz/f.dtd".
        const QString inside = root.endsWith(u'/') ? root : root + u'/';
        if (root.isEmpty() || canonical.isEmpty() || !canonical.startsWith(inside)) {
            *refusal = QStringLiteral("it is outside \"%1\"").arg(session.options->externalsRoot);
            return {};
        }
    }
    return path;
}

xmlParserInputPtr loadExternal(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    LoadSession* session = currentSession;
    if (!session)
        return previousLoader ? previousLoader(url, id, ctxt) : nullptr;
    const QString name = url ? QString::fromUtf8(url) : QString();
    QString refusal;
    QString path;
    // Validating a document with only an internal subset may still ask for an external
    // parameter entity; without resolving externals nothing outside the document is read.
    if (!session->options->resolveExternals)
        refusal = QStringLiteral("external resources are not resolved");
    else if (!name.isEmpty())
        path = localFileFor(name, *session, &refusal);
    if (path.isEmpty()) {
        if (refusal.isEmpty())
            refusal = QStringLiteral("it has no system identifier");
        session->errors->record(
            kRefusedResource, inputLine(ctxt), inputColumn(ctxt),
            QStringLiteral("The external resource \"%1\" was refused: %2.").arg(name, refusal));
        return nullptr;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        session->errors->record(
            kUnreadableResource, inputLine(ctxt), inputColumn(ctxt),
            QStringLiteral("The external resource \"%1\" cannot be read.").arg(name));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(
        bytes.constData(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // A file: URL as the input's name, so references inside it resolve against its folder
    // even when the path holds blanks or other characters a URI must escape.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(
        reinterpret_cast<const xmlChar*>(QUrl::fromLocalFile(path).toEncoded().constData())));
    return input;
}

void onInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId,
                      const xmlChar* systemId)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadSession* session = currentSession;
    // The parser stops at the DOCTYPE itself, and the recorded error decides the result.
    if (session->options->prohibitDTD) {
        session->errors->record(kProhibitedDtd, inputLine(ctxt), inputColumn(ctxt),
                                QStringLiteral("DTD is prohibited."));
        xmlStopParser(ctxt);
        return;
    }
    // Validate only against a DTD that is actually read: an external subset is read only
    // when externals are resolved. A document without a DOCTYPE is never validated.
    const bool external = externalId != nullptr || systemId != nullptr;
    // With validate on and externals off, a DOCTYPE carrying a SYSTEM identifier is not validated,
    // while one with only an internal subset is.
    if (session->options->validate && (session->options->resolveExternals || !external))
        ctxt->validate = 1;
    session->originalInternalSubset(ctx, name, externalId, systemId);
}

void installLoader()
{
    static std::once_flag once;
    // The loader setting is process-wide, so it is swapped in once, and the loader found first is
    // kept for loads outside any session.
    std::call_once(once, [] {
        xmlInitParser();
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&loadExternal);
    });
}

struct ParserContextDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Restores the previous session on every exit from parseXml, including a nested load on the same
// thread.
class SessionScope {
public:
    explicit SessionScope(LoadSession* session) : previous_(currentSession)
    {
        currentSession = session;
    }
    ~SessionScope() { currentSession = previous_; }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    LoadSession* previous_;
};

} // namespace

QString localPathOf(const QString& location)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(location);
    if (!match.hasMatch())
        return location;
    if (match.captured(1).compare(u"file", Qt::CaseInsensitive) != 0)
        return {};
    const QUrl url(location);
    if (!url.host().isEmpty() && url.host() != u"localhost")
        return {};
    return url.toLocalFile();
}

// The handlers in force before are saved and put back by the destructor, so captures must end in
// the reverse order they began.
XmlErrorCapture::XmlErrorCapture()
    : previousStructured_(xmlStructuredError),
      previousStructuredContext_(xmlStructuredErrorContext), previousGeneric_(xmlGenericError),
      previousGenericContext_(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(this, &XmlErrorCapture::onError);
    xmlSetGenericErrorFunc(nullptr, &XmlErrorCapture::onGenericError);
}

XmlErrorCapture::~XmlErrorCapture()
{
    xmlSetStructuredErrorFunc(previousStructuredContext_, previousStructured_);
    xmlSetGenericErrorFunc(previousGenericContext_, previousGeneric_);
}

void XmlErrorCapture::record(int code, long line, long column, const QString& reason)
{
    if (!failed_) {
        // The first error alone is kept, negated; code 23 becomes -23, and a code of 0 becomes -1
        // so a failure never reads as zero.
        first_.errorCode = -static_cast<long>(code != 0 ? code : 1);
        first_.line = line;
        first_.linepos = column;
        first_.reason = reason.trimmed();
    }
    failed_ = true;
}

void XmlErrorCapture::onError(void* self, XmlErrorArg error)
{
    // Warnings are ignored; int2 carries the column.
    if (!self || !error || error->level < XML_ERR_ERROR)
        return;
    static_cast<XmlErrorCapture*>(self)->record(error->code, error->line, error->int2,
                                                error->message ? QString::fromUtf8(error->message)
                                                               : QStringLiteral("Unknown error."));
}

namespace {

bool isBlankText(xmlNodePtr node)
{
    // Only plain text counts, not CDATA; an empty text is blank too.
    if (node->type != XML_TEXT_NODE || !node->content)
        return false;
    for (const xmlChar* c = node->content; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

// Drops white-space-only text below node, except where xml:space="preserve" is in force.
void dropBlankText(xmlNodePtr node)
{
    xmlNodePtr child = node->children;
    while (child) {
        // The next sibling is taken before the child can be freed.
        xmlNodePtr next = child->next;
        // xmlNodeGetSpacePreserve looks up through ancestors, so an xml:space="preserve" higher up
        // also keeps blank text here.
        if (isBlankText(child) && xmlNodeGetSpacePreserve(node) != 1) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            dropBlankText(child);
        }
        child = next;
    }
}

} // namespace

XmlParseResult failedLoad(int code, const QString& reason)
{
    XmlParseResult result;
    // The line and column keep their defaults.
    result.error.errorCode = -static_cast<long>(code);
    result.error.reason = reason;
    return result;
}

XmlParseResult parseXml(const QByteArray& bytes, const QByteArray& baseUrl, bool utf8Text,
                        const XmlLoadOptions& options)
{
    installLoader();
    // The deleter frees the context on every return path.
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return failedLoad(XML_ERR_NO_MEMORY, QStringLiteral("Out of memory."));

    // Declared before session and scope, so the scope clears currentSession first and the capture
    // outlives both.
    XmlErrorCapture errors;
    LoadSession session;
    session.options = &options;
    session.errors = &errors;
    session.rootSet = !options.externalsRoot.isEmpty();
    if (session.rootSet)
        session.canonicalRoot = QFileInfo(options.externalsRoot).canonicalFilePath();
    session.originalInternalSubset = ctxt->sax->internalSubset;
    // Only this context's SAX handler is replaced; other parsers keep theirs.
    ctxt->sax->internalSubset = &onInternalSubset;
    SessionScope scope(&session);

    // Entities are substituted and the external subset read only when externals are
    // resolved; XML_PARSE_HUGE stays off so entity expansion keeps libxml2's limits.
    int flags = XML_PARSE_NONET;
    if (options.resolveExternals)
        flags |= XML_PARSE_DTDLOAD | XML_PARSE_NOENT | XML_PARSE_DTDATTR;
    if (utf8Text)
        flags |= XML_PARSE_IGNORE_ENC;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), static_cast<int>(bytes.size()),
                                      baseUrl.isEmpty() ? nullptr : baseUrl.constData(),
                                      utf8Text ? "UTF-8" : nullptr, flags);

    // ctxt->validate is set only by the DOCTYPE hook, so a document never validated counts as
    // valid.
    const bool valid = !ctxt->validate || ctxt->valid;
    XmlParseResult result;
    if (doc && ctxt->wellFormed && valid && !errors.failed()) {
        if (!options.preserveWhiteSpace)
            dropBlankText(reinterpret_cast<xmlNodePtr>(doc));
        result.doc = doc;
        return result;
    }
    // A tree built despite errors is freed, not returned.
    if (doc)
        xmlFreeDoc(doc);
    // Covers a failure libxml2 reported no error for, such as a failed validation.
    if (!errors.failed())
        errors.record(XML_ERR_INTERNAL_ERROR, 0, 0, QStringLiteral("The document is not valid."));
    result.error = errors.first();
    return result;
}

} // namespace rv::detail
