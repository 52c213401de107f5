/*
 * Parses a backbone XML file synchronously with DTD validation. On failure it writes the parser's
 * stopping position and reason to the validation log. loadBackbone combines the two steps,
 * returning true only when the parse succeeded.
 */
#include "BackboneLoad.h"

#include "ValidationLog.h"
#include "platform/xml/XmlDocument.h"
#include "submission/SequenceLocation.h"

namespace rv {

bool loadBackbone(ValidationLog& log, XmlDocument& document, const QString& path,
                  const SequenceLocation& where)
{
    if (parseBackboneFile(document, path, where))
        return true;
    logBackboneParseFailure(log, document, path, where);
    return false;
}

bool parseBackboneFile(XmlDocument& document, const QString& path, const SequenceLocation& where)
{
    document.async = false;
    // DTD processing must be allowed for validateOnParse and the resolving of externals to work.
    document.setProperty(QStringLiteral("ProhibitDTD"), false);
    document.resolveExternals = true;
    document.validateOnParse = true;
    // DTDs and entities come only from the submission itself, never from elsewhere.
    document.externalsRoot = where.confinementFolder;
    // The location that was found inside is the one read.
    return document.load(where.files->realPath(path));
}

void logBackboneParseFailure(ValidationLog& log, const XmlDocument& document, const QString& path,
                             const SequenceLocation& where)
{
    const XmlParseError& e = document.parseError();
    log.error(QStringLiteral("    XML parsing stopped at ") + where.relative(path) + u':' +
              QString::number(e.line) + u':' + QString::number(e.linepos) + QStringLiteral(". ") +
              e.reason);
}

} // namespace rv
