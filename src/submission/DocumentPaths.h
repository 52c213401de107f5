#pragma once

#include <QString>

namespace rv {

// Paths of the submission's documents, for every job that reads or writes one: roots are
// folders or base addresses ("http://...") that end in "/"; documents are named relative
// to them by their href, whose "\" is read as "/".

// Every "\" becomes "/" and one "/" is appended unless the text already ends with it;
// an empty root stays empty (it is no folder, certainly not "/").
QString normalisedRoot(const QString& root);

// "/" in place of "\"; paths here keep "/" as their separator.
QString normalizePath(const QString& path);

// The relative path of an href, util href or sequence token with "\" read as "/". Raises
// AutomationError (error 5, the reason as description) when it is empty, absolute (a
// leading separator, a drive or a scheme) or has a ".." segment, since it would then read
// or write outside its root.
QString checkedRelativePath(const QString& href);

// The document named by href below the root: the two joined by one "/", every "\" read as
// "/". Raises AutomationError 5 when the root is empty (there is no folder to look in) or
// when the href would leave the root (checkedRelativePath).
QString documentPath(const QString& root, const QString& href);

} // namespace rv
