/*
 * Implements the document object over libxml2: the shared XmlDocumentData owns the current tree,
 * its selection namespaces, url and last parse error, and document copies and XmlNode handles
 * point to it. Loads parse with the document's switches, then finishLoad or loadXML swap the new
 * tree in through replaceTree. Queries and serialization read whatever tree is current.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/automation/AutomationError.h"
#include "platform/xml/internal/XmlDocumentData.h"
#include "platform/xml/internal/XmlParse.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace rv {

namespace {

// Registers both handle types with Qt's meta-type system once, during static initialization, so
// they can travel in QVariant and queued signals.
const int registeredMetaTypes = [] {
    qRegisterMetaType<XmlNode>();
    qRegisterMetaType<XmlDocument>();
    return 0;
}();

xmlDocPtr newEmptyDocument()
{
    return xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
}

detail::XmlLoadOptions loadOptionsOf(const XmlDocument& doc)
{
    return {doc.validateOnParse, doc.resolveExternals,   doc.prohibitDTD,
            doc.externalsRoot,   doc.preserveWhiteSpace, doc.substituteEntities};
}

} // namespace

namespace detail {

XmlDocumentData::XmlDocumentData() : tree(std::make_unique<XmlTree>(newEmptyDocument())) {}

// Installs doc, or an empty document when the parse gave none, and declares every selection
// namespace on it again. When other handles share this data, the previous tree moves to retired
// instead of being freed, so nodes they hold keep pointing into live memory.
void XmlDocumentData::replaceTree(xmlDocPtr doc, bool oldTreeInUse)
{
    auto fresh = std::make_unique<XmlTree>(doc ? doc : newEmptyDocument());
    for (const auto& [prefix, uri] : selectionNamespaces)
        fresh->addNamespace(prefix, uri);
    if (oldTreeInUse)
        retired.push_back(std::move(tree));
    tree = std::move(fresh);
}

void XmlDocumentData::addSelectionNamespaces(const QString& declarations)
{
    static const QRegularExpression declaration(
        QStringLiteral("xmlns:([^\\s=:]+)\\s*=\\s*(?:'([^']*)'|\"([^\"]*)\")"));
    for (auto it = declaration.globalMatch(declarations); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray prefix = match.captured(1).toUtf8();
        // Group 2 is the single-quoted form, group 3 the double-quoted one; capturedStart tells
        // them apart even for an empty value. For xmlns:a='u1' xmlns:b="u2" this gives (a, u1) and
        // (b, u2).
        const QByteArray uri =
            (match.capturedStart(2) >= 0 ? match.captured(2) : match.captured(3)).toUtf8();
        // Kept in the list so replaceTree declares them on every later tree too.
        selectionNamespaces.emplace_back(prefix, uri);
        tree->addNamespace(prefix, uri);
    }
}

} // namespace detail

XmlDocument::XmlDocument() : data_(std::make_shared<detail::XmlDocumentData>()) {}

XmlDocument::XmlDocument(std::shared_ptr<detail::XmlDocumentData> data) : data_(std::move(data)) {}

void XmlDocument::setProperty(const QString& name, const QVariant& value)
{
    // Names match regardless of case; any other name raises.
    if (name.compare(u"ProhibitDTD", Qt::CaseInsensitive) == 0) {
        prohibitDTD = value.toBool();
    } else if (name.compare(u"SelectionNamespaces", Qt::CaseInsensitive) == 0) {
        data_->addSelectionNamespaces(value.toString());
    } else if (name.compare(u"SelectionLanguage", Qt::CaseInsensitive) == 0) {
        // XPath is the only selection language.
    } else {
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("Unknown document property \"%1\".").arg(name));
    }
}

bool XmlDocument::load(const QString& path)
{
    // An empty local path means the argument names no local file; the load fails through
    // finishLoad, leaving an empty document and a network error code.
    const QString localPath = detail::localPathOf(path);
    if (localPath.isEmpty())
        return finishLoad(
            detail::failedLoad(
                XML_IO_NETWORK_ATTEMPT,
                QStringLiteral("The resource \"%1\" was refused: only local files are read.")
                    .arg(path)),
            path);
    QFile file(localPath);
    if (!QFileInfo(localPath).isFile() || !file.open(QIODevice::ReadOnly))
        return finishLoad(
            detail::failedLoad(XML_IO_LOAD_ERROR,
                               QStringLiteral("The file \"%1\" cannot be read.").arg(path)),
            path);
    return finishLoad(detail::parseXmlFile(file, localPath, loadOptionsOf(*this)), path);
}

bool XmlDocument::load(QFile& file, const QString& path)
{
    return finishLoad(detail::parseXmlFile(file, path, loadOptionsOf(*this)), path);
}

bool XmlDocument::finishLoad(const detail::XmlParseResult& result, const QString& url)
{
    // The count exceeds one while another document copy or a node refers to this data. A failed
    // parse gives a null doc, so the document is empty afterwards, not left with its old tree.
    data_->replaceTree(result.doc, data_.use_count() > 1);
    data_->url = url;
    data_->parseError = result.error;
    data_->parseError.url = url;
    return result.doc != nullptr;
}

bool XmlDocument::loadXML(const QString& text)
{
    const bool inUse = data_.use_count() > 1;
    const detail::XmlLoadOptions options = loadOptionsOf(*this);
    const detail::XmlParseResult result = detail::parseXml(text.toUtf8(), {}, true, options);
    data_->replaceTree(result.doc, inUse);
    // Cleared so url() reports nothing for text loaded from memory.
    data_->url.clear();
    data_->parseError = result.error;
    return result.doc != nullptr;
}

const XmlParseError& XmlDocument::parseError() const
{
    return data_->parseError;
}

XmlNode XmlDocument::documentElement() const
{
    xmlNodePtr root = xmlDocGetRootElement(data_->tree->doc());
    return root ? XmlNode(data_, root) : XmlNode();
}

XmlNode XmlDocument::asNode() const
{
    return XmlNode(data_, data_->tree->doc());
}

XmlNodeList XmlDocument::selectNodes(const QString& xpath) const
{
    return asNode().selectNodes(xpath);
}

XmlNode XmlDocument::selectSingleNode(const QString& xpath) const
{
    return asNode().selectSingleNode(xpath);
}

QString XmlDocument::xml() const
{
    xmlDocPtr doc = data_->tree->doc();
    // A document without child nodes gives the empty text, not an XML declaration alone.
    if (!doc->children)
        return {};
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
    // Frees libxml2's buffer once this returns.
    const detail::XmlOwnedText owned(text);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), size) : QString();
}

QString XmlDocument::url() const
{
    return data_->url;
}

bool XmlDocument::isEmpty() const
{
    return xmlDocGetRootElement(data_->tree->doc()) == nullptr;
}

XmlDocument XmlDocument::cloneDocument() const
{
    XmlDocument copy;
    copy.async = async;
    copy.validateOnParse = validateOnParse;
    copy.resolveExternals = resolveExternals;
    copy.substituteEntities = substituteEntities;
    copy.prohibitDTD = prohibitDTD;
    copy.externalsRoot = externalsRoot;
    copy.preserveWhiteSpace = preserveWhiteSpace;
    // Copied before the tree goes in, as replaceTree declares the listed namespaces on the tree it
    // installs.
    copy.data_->selectionNamespaces = data_->selectionNamespaces;
    xmlDocPtr doc = xmlCopyDoc(data_->tree->doc(), 1);
    if (!doc)
        throw AutomationError(ErrInvalidProcedureCall, QStringLiteral("Out of memory."));
    copy.data_->replaceTree(doc, false);
    copy.data_->url = data_->url;
    copy.data_->parseError = data_->parseError;
    return copy;
}

} // namespace rv
