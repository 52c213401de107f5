#pragma once

#include <QString>
#include <QVariant>

namespace rv {

// Trace hook the forms and dialogs call with their name and " was loaded" and the like.
// It writes nothing and returns an empty variant.
inline QVariant DebugTrace(const QString& /*message*/)
{
    return {};
}

} // namespace rv
