#pragma once

#include <cctype>
#include <string>

namespace rv {

// A table row's description as a test name: its letters and digits.
inline std::string caseName(const char* description)
{
    std::string name;
    for (const char* p = description; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

} // namespace rv
