#include "platform/xml/internal/XmlParse.h"
#include "platform/xml/internal/XmlEntityExpansion.h"
#include "platform/xml/internal/XmlExpansionBudget.h"

#include "platform/files/RealPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <limits>
#include <memory>
#include <mutex>
#include <variant>

namespace rv::detail {

namespace {

// Codes for what we report ourselves; negative like the platform's parse errors.
constexpr int kRefusedResource = XML_IO_NETWORK_ATTEMPT;
constexpr int kUnreadableResource = XML_IO_LOAD_ERROR;
constexpr int kProhibitedDtd = XML_ERR_USER_STOP;
constexpr int kExpansionRefused = XML_ERR_ENTITY_LOOP;
// The largest document read, from memory or from a file: libxml2 counts the bytes of a text
// it is given in an int.
constexpr qint64 kLargestDocument = std::numeric_limits<int>::max();

// The state of the load running on this thread, if any; the entity loader and the DOCTYPE hook
// consult it, other libxml2 users on the process never see our policy.
struct LoadSession {
    const XmlLoadOptions* options = nullptr;
    QString canonicalRoot; // externalsRoot resolved; empty when none is set
    bool rootSet = false;
    XmlErrorCapture* errors = nullptr;
    internalSubsetSAXFunc originalInternalSubset = nullptr;
    // The document's own parser: an entity's parser has no position yet when its file is
    // loaded, so the place that referenced it comes from here.
    xmlParserCtxtPtr mainContext = nullptr;
    // What references and attribute defaults may still add to the document; none for a
    // reading that refuses documents with entities.
    ExpansionBudget* budget = nullptr;
    getEntitySAXFunc originalGetEntity = nullptr;
    startElementNsSAX2Func originalStartElement = nullptr;
    bool keepsDefaults = false;  // attribute values the document type supplies go in the tree
    bool inStartElement = false; // the tree builder looks references up again in there
    const xmlParserInput* lastReferenceInput = nullptr; // where the last charged reference was
    const xmlChar* lastReferenceEnd = nullptr;
};

thread_local LoadSession* currentSession = nullptr;
xmlExternalEntityLoader previousLoader = nullptr;

// The parser whose position tells where a resource was asked for.
xmlParserCtxtPtr positioned(xmlParserCtxtPtr ctxt)
{
    if (ctxt && ctxt->input)
        return ctxt;
    return currentSession ? currentSession->mainContext : ctxt;
}

long inputLine(xmlParserCtxtPtr ctxt)
{
    ctxt = positioned(ctxt);
    return (ctxt && ctxt->input) ? ctxt->input->line : 0;
}

long inputColumn(xmlParserCtxtPtr ctxt)
{
    ctxt = positioned(ctxt);
    return (ctxt && ctxt->input) ? ctxt->input->col : 0;
}

// Hands libxml2 a file in pieces of its choosing, read from the file rather than mapped: a file
// cut short while it is read then ends early instead of faulting, and nothing is read past
// the size the file had when it was opened.
class FileFeed {
public:
    FileFeed(QFile& file, const QString& name, qint64 size) : file_(file), name_(name), left_(size)
    {
    }
    // The feed then closes the file with itself.
    FileFeed(std::unique_ptr<QFile> file, const QString& name, qint64 size)
        : owned_(std::move(file)), file_(*owned_), name_(name), left_(size)
    {
    }

    static int read(void* context, char* buffer, int length)
    {
        return static_cast<FileFeed*>(context)->readInto(buffer, length);
    }
    static int close(void* context)
    {
        delete static_cast<FileFeed*>(context);
        return 0;
    }

private:
    int readInto(char* buffer, int length)
    {
        // One byte more than is left, so that a file that grew is noticed.
        const qint64 got = file_.read(buffer, std::min<qint64>(length, left_ + 1));
        if (got < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(file_.errorString()));
        if (got > left_)
            return fail(QStringLiteral("grew while it was read"));
        if (got == 0 && left_ > 0)
            return fail(QStringLiteral("got shorter while it was read"));
        left_ -= got;
        return static_cast<int>(got);
    }
    int fail(const QString& reason)
    {
        if (LoadSession* session = currentSession)
            session->errors->recordCause(kUnreadableResource, inputLine(session->mainContext),
                                         inputColumn(session->mainContext),
                                         QStringLiteral("The file \"%1\" %2.").arg(name_, reason));
        return -1;
    }

    std::unique_ptr<QFile> owned_;
    QFile& file_;
    QString name_;
    qint64 left_;
};

std::function<void(const QString&)>& documentOpenedHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

enum class Refusal { None, NotLocal, Outside, Missing };

// The local file an external identifier names: where opening it really leads, checked
// against the root when one is set.
QString localFileFor(const QString& url, const LoadSession& session, Refusal* refusal)
{
    QString path = localPathOf(url);
    if (path.isEmpty()) {
        *refusal = Refusal::NotLocal;
        return {};
    }
    path = realLocation(path);
    if (session.rootSet && !isInsideRealFolder(path, session.canonicalRoot)) {
        *refusal = Refusal::Outside;
        return {};
    }
    if (!QFileInfo::exists(path)) {
        *refusal = Refusal::Missing;
        return {};
    }
    return path;
}

xmlParserInputPtr loadExternal(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    LoadSession* session = currentSession;
    if (!session)
        return previousLoader ? previousLoader(url, id, ctxt) : nullptr;
    const QString name = url ? QString::fromUtf8(url) : QString();
    const auto fail = [&](int code, const QString& reason) -> xmlParserInputPtr {
        session->errors->record(
            code, inputLine(ctxt), inputColumn(ctxt),
            QStringLiteral("The external resource \"%1\" %2.").arg(name, reason));
        return nullptr;
    };
    // Validating a document with only an internal subset may still ask for an external
    // parameter entity; without resolving externals nothing outside the document is read.
    if (!session->options->resolveExternals)
        return fail(kRefusedResource,
                    QStringLiteral("was refused: external resources are not resolved"));
    if (name.isEmpty())
        return fail(kRefusedResource, QStringLiteral("was refused: it has no system identifier"));
    Refusal refusal = Refusal::None;
    const QString path = localFileFor(name, *session, &refusal);
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::NotLocal:
        return fail(kRefusedResource, QStringLiteral("was refused: only local files are read"));
    case Refusal::Outside:
        return fail(kRefusedResource, QStringLiteral("was refused: it is outside \"%1\"")
                                          .arg(session->options->externalsRoot));
    case Refusal::Missing:
        return fail(kUnreadableResource, QStringLiteral("cannot be read: it does not exist"));
    }
    auto file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly))
        return fail(kUnreadableResource, QStringLiteral("cannot be read"));
    // The same limit as for documents.
    const qint64 size = file->size();
    if (size > kLargestDocument)
        return fail(kUnreadableResource,
                    QStringLiteral("is too large to parse: it holds more than %1 bytes")
                        .arg(kLargestDocument));
    auto feed = std::make_unique<FileFeed>(std::move(file), path, size);
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(
        &FileFeed::read, &FileFeed::close, feed.get(), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    feed.release(); // the buffer closes it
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
    if (session->options->prohibitDTD) {
        session->errors->record(kProhibitedDtd, inputLine(ctxt), inputColumn(ctxt),
                                QStringLiteral("DTD is prohibited."));
        xmlStopParser(ctxt);
        return;
    }
    // Validate only against a DTD that is actually read: an external subset is read only
    // when externals are resolved. A document without a DOCTYPE is never validated.
    const bool external = externalId != nullptr || systemId != nullptr;
    if (session->options->validate && (session->options->resolveExternals || !external))
        ctxt->validate = 1;
    session->originalInternalSubset(ctx, name, externalId, systemId);
}

void refuseExpansion(xmlParserCtxtPtr ctxt, LoadSession& session)
{
    session.errors->record(kExpansionRefused, inputLine(ctxt), inputColumn(ctxt),
                           session.budget->refusal());
    xmlStopParser(ctxt);
    if (ctxt != session.mainContext)
        xmlStopParser(session.mainContext);
}

// Charges each reference the parser meets in the document to its budget. Lookups made while
// an entity's own text is read, or again by the tree builder, are part of a reference already
// charged: they come from another parser, from inside an element's start, or from where the
// last charged reference ended.
xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadSession& session = *currentSession;
    xmlEntityPtr entity = session.originalGetEntity(ctx, name);
    if (!entity || ctxt != session.mainContext || session.inStartElement || ctxt->inSubset != 0 ||
        !ctxt->input)
        return entity;
    if (ctxt->input == session.lastReferenceInput && ctxt->input->cur == session.lastReferenceEnd)
        return entity;
    session.lastReferenceInput = ctxt->input;
    session.lastReferenceEnd = ctxt->input->cur;
    if (session.budget->chargeReference(entity))
        return entity;
    refuseExpansion(ctxt, session);
    return nullptr;
}

// Charges the attribute values the document type supplies, where they are kept in the tree.
void onStartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount,
                    int defaulted, const xmlChar** attributes)
{
    LoadSession& session = *currentSession;
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // Those supplied come last, each as five pointers ending with its value's bounds; a value
    // may still hold references, to be expanded in every element it goes to.
    for (int i = attributeCount - defaulted; session.keepsDefaults && i < attributeCount; ++i) {
        if (!session.budget->chargeText(ctxt->myDoc, attributes[5 * i + 3],
                                        attributes[5 * i + 4])) {
            refuseExpansion(ctxt, session);
            break;
        }
    }
    session.inStartElement = true;
    session.originalStartElement(ctx, localName, prefix, uri, namespaceCount, namespaces,
                                 attributeCount, defaulted, attributes);
    session.inStartElement = false;
}

void installLoader()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&loadExternal);
    });
}

struct ParserContextDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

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
        first_.errorCode = -static_cast<long>(code != 0 ? code : 1);
        first_.line = line;
        first_.linepos = column;
        first_.reason = reason.trimmed();
    }
    failed_ = true;
}

void XmlErrorCapture::recordCause(int code, long line, long column, const QString& reason)
{
    if (!causeKnown_) {
        failed_ = false;
        record(code, line, column, reason);
    }
    causeKnown_ = true;
}

void XmlErrorCapture::onError(void* self, XmlErrorArg error)
{
    if (!self || !error || error->level < XML_ERR_ERROR)
        return;
    static_cast<XmlErrorCapture*>(self)->record(error->code, error->line, error->int2,
                                                error->message ? QString::fromUtf8(error->message)
                                                               : QStringLiteral("Unknown error."));
}

namespace {

bool isBlankText(xmlNodePtr node)
{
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
        xmlNodePtr next = child->next;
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
    result.error.errorCode = -static_cast<long>(code);
    result.error.reason = reason;
    return result;
}

namespace {

// Runs one parse with the session's policy; read starts libxml2 on the context with the flags.
// documentSize sets what the document's references may expand to.
XmlParseResult parseWith(const XmlLoadOptions& options, bool utf8Text, qint64 documentSize,
                         const std::function<xmlDocPtr(xmlParserCtxtPtr, int)>& read)
{
    installLoader();
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return failedLoad(XML_ERR_NO_MEMORY, QStringLiteral("Out of memory."));

    // Entities are substituted and the external subset read only when externals are
    // resolved; XML_PARSE_HUGE stays off so entity expansion keeps libxml2's limits.
    int flags = XML_PARSE_NONET;
    if (options.resolveExternals)
        flags |= XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR;
    if (options.resolveExternals && options.substituteEntities)
        flags |= XML_PARSE_NOENT;
    if (utf8Text)
        flags |= XML_PARSE_IGNORE_ENC;

    XmlErrorCapture errors;
    ExpansionBudget budget(documentSize);
    LoadSession session;
    session.options = &options;
    session.errors = &errors;
    session.mainContext = ctxt.get();
    session.rootSet = !options.externalsRoot.isEmpty();
    if (session.rootSet)
        session.canonicalRoot = realLocation(options.externalsRoot);
    session.budget = &budget;
    session.keepsDefaults = (flags & XML_PARSE_DTDATTR) != 0;
    session.originalInternalSubset = ctxt->sax->internalSubset;
    ctxt->sax->internalSubset = &onInternalSubset;
    session.originalGetEntity = ctxt->sax->getEntity;
    ctxt->sax->getEntity = &onGetEntity;
    session.originalStartElement = ctxt->sax->startElementNs;
    ctxt->sax->startElementNs = &onStartElement;
    SessionScope scope(&session);

    xmlDocPtr doc = read(ctxt.get(), flags);

    const bool valid = !ctxt->validate || ctxt->valid;
    if (doc && !(flags & XML_PARSE_NOENT) && ctxt->wellFormed && !errors.failed()) {
        long line = 0;
        const QString refusal = expandAttributeEntities(doc, &line);
        if (!refusal.isEmpty())
            errors.record(XML_ERR_ENTITY_LOOP, line, 0, refusal);
    }
    XmlParseResult result;
    if (doc && ctxt->wellFormed && valid && !errors.failed()) {
        if (!options.preserveWhiteSpace)
            dropBlankText(reinterpret_cast<xmlNodePtr>(doc));
        result.doc = doc;
        return result;
    }
    if (doc)
        xmlFreeDoc(doc);
    if (!errors.failed())
        errors.record(XML_ERR_INTERNAL_ERROR, 0, 0, QStringLiteral("The document is not valid."));
    result.error = errors.first();
    return result;
}

QByteArray baseUrlOf(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

// The size of a file about to be read from its start, or why it is not read: it is larger
// than a document may be, or cannot be read from its start.
std::variant<qint64, XmlParseResult> sizeToRead(QFile& file, const QString& path)
{
    const qint64 size = file.size();
    if (size > kLargestDocument)
        return failedLoad(XML_ERR_NO_MEMORY,
                          QStringLiteral("The document is too large to parse: it holds more "
                                         "than %1 bytes.")
                              .arg(kLargestDocument));
    if (!file.seek(0))
        return failedLoad(XML_IO_LOAD_ERROR,
                          QStringLiteral("The file \"%1\" cannot be read.").arg(path));
    if (documentOpenedHook())
        documentOpenedHook()(path);
    return size;
}

} // namespace

bool parseXmlFileEvents(QFile& file, const QString& path, const xmlSAXHandler& handler, void* user)
{
    const auto size = sizeToRead(file, path);
    if (!std::holds_alternative<qint64>(size))
        return false;
    installLoader();
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return false;
    *ctxt->sax = handler;
    ctxt->_private = user;
    const XmlLoadOptions options; // no validation, no externals
    XmlErrorCapture errors;
    LoadSession session;
    session.options = &options;
    session.errors = &errors;
    session.mainContext = ctxt.get();
    SessionScope scope(&session);
    FileFeed feed(file, path, std::get<qint64>(size));
    xmlDocPtr doc = xmlCtxtReadIO(ctxt.get(), &FileFeed::read, nullptr, &feed,
                                  baseUrlOf(path).constData(), nullptr, XML_PARSE_NONET);
    if (doc)
        xmlFreeDoc(doc); // none is made without the callbacks that make one
    return ctxt->wellFormed && !ctxt->disableSAX && !errors.failed();
}

XmlParseResult parseXml(const QByteArray& bytes, const QByteArray& baseUrl, bool utf8Text,
                        const XmlLoadOptions& options)
{
    // libxml2 takes the length of text in memory as an int: a larger text is refused, never
    // cut short to what the length wraps to.
    if (bytes.size() > kLargestDocument)
        return failedLoad(XML_ERR_NO_MEMORY,
                          QStringLiteral("The document is too large to parse: it holds more "
                                         "than %1 bytes.")
                              .arg(kLargestDocument));
    return parseWith(options, utf8Text, bytes.size(), [&](xmlParserCtxtPtr ctxt, int flags) {
        return xmlCtxtReadMemory(ctxt, bytes.constData(), static_cast<int>(bytes.size()),
                                 baseUrl.isEmpty() ? nullptr : baseUrl.constData(),
                                 utf8Text ? "UTF-8" : nullptr, flags);
    });
}

XmlParseResult parseXmlFile(QFile& file, const QString& path, const XmlLoadOptions& options)
{
    auto read = sizeToRead(file, path);
    if (XmlParseResult* refusal = std::get_if<XmlParseResult>(&read))
        return std::move(*refusal);
    const qint64 size = std::get<qint64>(read);
    return parseWith(options, false, size, [&](xmlParserCtxtPtr ctxt, int flags) {
        FileFeed feed(file, path, size);
        return xmlCtxtReadIO(ctxt, &FileFeed::read, nullptr, &feed, baseUrlOf(path).constData(),
                             nullptr, flags);
    });
}

} // namespace rv::detail

namespace rv {

void setDocumentOpenedHookForTesting(std::function<void(const QString&)> hook)
{
    detail::documentOpenedHook() = std::move(hook);
}

} // namespace rv
