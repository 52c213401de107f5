#pragma once

#include <QString>
#include <array>

namespace rv {

// Folder tokens of the five eCTD modules at positions 1 to 5; position 0 stays empty.
// The searches build their per-module XPath expressions from them.
extern std::array<QString, 6> ModuleFolderNames;

// Lifecycle statuses at positions 1 to 4 ("current" ... "deleted"); position 0 stays empty.
extern std::array<QString, 5> LifecycleStatusNames;

// The library's start-up procedure: fills both tables. It runs when the library is loaded,
// before any of its objects exists; running it again changes nothing.
void Main();

} // namespace rv
