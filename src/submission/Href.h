#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace rv {

// What an href names, read with "\" as "/": the one rule for every job that turns a
// backbone's or a list's href into a file.
enum class HrefKind {
    Empty,         // names nothing
    Relative,      // a path down from its folder, with no ".." step
    Climbing,      // relative with ".." steps, never above its folder
    LeavesFolder,  // relative, but its ".." steps climb above its folder
    Rooted,        // begins with a separator
    SchemeOrDrive, // "C:", "c:/x", "http:", "file:": a letter, then letters, digits, "+", "."
                   // or "-", then ":"
};

HrefKind classifyHref(QStringView href);
// The same for UTF-8 text: every character the rule looks at is ASCII.
HrefKind classifyHref(QByteArrayView href);

// A path whose own text may name a place outside the folder it is relative to.
inline bool isAbsolute(HrefKind kind)
{
    return kind == HrefKind::Rooted || kind == HrefKind::SchemeOrDrive;
}

} // namespace rv
