#pragma once

#include <QString>

namespace rv {
class MessageHandler;
}

namespace rv::app {

// The user's own log folder: $XDG_STATE_HOME (or ~/.local/state) + "/varnolet/Logs".
QString userLogFolder();
// Whether the log folder beside the library can be made and written to.
bool canWriteLogsBeside(const QString& libraryFolder);
// Points the logger at the user's log folder when the one beside the library cannot be
// written (an installed copy), so no line is lost without a word.
void placeLog(MessageHandler& logger, const QString& libraryFolder);

} // namespace rv::app
