#pragma once

#include <QString>

namespace rv {

// Paths of the download and print jobs. Roots are folders or base addresses ("http://...")
// that always end in "/"; documents are named relative to them by their href.

// Every "\" becomes "/" and one "/" is appended unless the text already ends with it;
// an empty root stays empty (it is no folder, certainly not "/").
QString normalisedRoot(const QString& root);

// The path with every "\" turned into "/".
QString withSlashes(QString path);

// True when the root is a base address the documents are fetched from.
bool isWebAddress(const QString& path);

// The relative path of an href, util href or sequence token with "\" read as "/". Raises
// AutomationError (error 5, the reason as description) when it is empty, absolute (a
// leading separator, a drive or a scheme) or has a ".." segment, since it would then read
// or write outside its root.
QString checkedRelativePath(const QString& href);

} // namespace rv
