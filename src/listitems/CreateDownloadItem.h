#pragma once

#include "listitems/DocumentReading.h"
#include "listitems/DownloadItem.h"
#include "platform/xml/XmlDocument.h"

#include <QString>
#include <memory>

namespace rv {

// The parent key of a folder that is a root of its tree: one character of code 0.
inline QString noParentMarker()
{
    return QString(QChar(0));
}

// The key of a folder's record: "F" & id, except that an id beginning with the capital "R"
// is kept as it is.
QString folderKey(const QString& id);

// attributes.getNamedItem(name).nodeTypedValue: a missing attribute is no object (91).
QString requiredAttribute(const XmlNode& element, const QString& name);

// Builds the record of a model element: a folder for "node", a document for anything else.
// A folder element missing an attribute raises (91); a document keeps what it could read.
// The revisions flag keeps top headings as parents (only the Revisions band shows them).
// A filling that reads many documents passes what it keeps between them.
std::shared_ptr<DownloadItem> CreateDownloadItem(const XmlNode& element, bool revisions,
                                                 DocumentReading* reading = nullptr);

} // namespace rv
