#pragma once

namespace rv {

// What a validation hands its outcome to. Nothing in the library calls it.
class IValidationDelegate {
public:
    virtual ~IValidationDelegate() = default;
    virtual void SetValidationResult(bool& Result) { (void)Result; }
};

} // namespace rv
