#pragma once

#include <QString>
#include <libxml/tree.h>

namespace rv::detail {

// A parse that does not substitute entities leaves the references in attribute values to be
// expanded by every read, without the parser's limits. This expands them once, in place, as
// a substituting parse does, under the same limit: no value longer than XML_MAX_TEXT_LENGTH
// characters. Returns why the document goes beyond it (nothing is then changed), or an empty
// text; line is the line of the element whose attribute does.
QString expandAttributeEntities(xmlDocPtr doc, long* line);

} // namespace rv::detail
