#pragma once

namespace rv {

// Asked during a long computation whether the user wants it to stop.
class ISponsorObject {
public:
    virtual ~ISponsorObject() = default;
    virtual bool IsCanceled() { return false; }
};

} // namespace rv
