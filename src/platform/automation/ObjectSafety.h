#pragma once

namespace rv {

// The scripting-safety answer every scriptable class gives: safe for untrusted callers and
// untrusted data (options 3), supported and enabled, and any setting is accepted.
class ObjectSafety {
public:
    static constexpr long kSafeOptions = 3;

    void GetInterfaceSafetyOptions(long& supported, long& enabled) const
    {
        supported = kSafeOptions;
        enabled = kSafeOptions;
    }
    void SetInterfaceSafetyOptions(long /*mask*/, long /*options*/) {}
};

} // namespace rv
