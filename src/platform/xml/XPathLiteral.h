#pragma once

#include <QString>

namespace rv {

// An XPath string literal for a value taken from the model: in double quotes as usual.
// XPath has no escapes, so a value holding a double quote goes in single quotes, and one
// holding both kinds is put together with concat().
QString xpathLiteral(const QString& text);

} // namespace rv
