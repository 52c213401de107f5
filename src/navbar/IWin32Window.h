#pragma once

#include <QtGlobal>

namespace rv {

// An object with a window handle; 0 when it has none.
class IWin32Window {
public:
    virtual ~IWin32Window() = default;
    virtual qint32 hwnd() { return 0; }
};

} // namespace rv
