#pragma once

#include <QByteArrayView>
#include <QString>

namespace rv {

// File names are bytes; only names that are valid UTF-8 survive a round trip through text.
bool isValidUtf8(QByteArrayView bytes);

// The name as text for people: valid UTF-8 decoded, every other byte shown as "\xHH".
QString readableFileName(QByteArrayView bytes);

} // namespace rv
