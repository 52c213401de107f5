#pragma once

namespace rv {

// The print dialog's toolbar commands; a button's key names the member it calls.
class IPrintTollBarHandler {
public:
    virtual ~IPrintTollBarHandler() = default;
    virtual void PreviewSelectedItem() = 0;
};

} // namespace rv
