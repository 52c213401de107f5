#pragma once

namespace rv {

// An object that can drop any transient visual highlight.
class IInvalidable {
public:
    virtual ~IInvalidable() = default;
    virtual void Invalidate() {}
};

} // namespace rv
