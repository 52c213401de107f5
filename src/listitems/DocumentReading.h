#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <optional>
#include <vector>

namespace rv {

// What one filling keeps between the documents it reads, one after another: the values
// last read (an equal value shares their text) and the folder last read with its id. Only
// valid while the model does not change, as during one filling.
struct DocumentReading {
    std::vector<std::optional<QString>> values;
    XmlNode parent;
    std::optional<QString> parentId;
};

} // namespace rv
