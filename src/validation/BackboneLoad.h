#pragma once

#include <QString>

namespace rv {

class ValidationLog;
class XmlDocument;
struct SequenceLocation;

// Parses a backbone, validated against the DTD it declares, with DTDs and entities read only
// from inside the application folder. False (with the parse error's ERROR line) when it fails.
bool loadBackbone(ValidationLog& log, XmlDocument& document, const QString& path,
                  const SequenceLocation& where);

// The parse of loadBackbone alone, without a line: on any thread, each its own document.
bool parseBackboneFile(XmlDocument& document, const QString& path, const SequenceLocation& where);
// The ERROR line for a parse that failed.
void logBackboneParseFailure(ValidationLog& log, const XmlDocument& document, const QString& path,
                             const SequenceLocation& where);

} // namespace rv
