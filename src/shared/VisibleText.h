#pragma once

#include <QString>

namespace rv {

// The text with every character that could break or forge a line (C0 and C1 controls, DEL,
// the Unicode line and paragraph separators) written as a visible escape: "\r", "\n", "\t",
// "\x1B", "\u2028". Other characters stay as they are.
QString visibleText(const QString& text);

} // namespace rv
