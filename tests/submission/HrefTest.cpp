// What an href names decides whether a job may read or write it: every way an href can
// name a place outside its folder must be told apart from a plain path down from it.
#include "submission/Href.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

const char* nameOf(HrefKind kind)
{
    switch (kind) {
    case HrefKind::Empty:
        return "Empty";
    case HrefKind::Relative:
        return "Relative";
    case HrefKind::Climbing:
        return "Climbing";
    case HrefKind::LeavesFolder:
        return "LeavesFolder";
    case HrefKind::Rooted:
        return "Rooted";
    case HrefKind::SchemeOrDrive:
        return "SchemeOrDrive";
    }
    return "?";
}

TEST(Href, EveryKindOfHrefIsToldApartAlikeInTextAndInUtf8)
{
    const struct {
        const char* href;
        HrefKind kind;
    } rows[] = {
        {"a/b.pdf", HrefKind::Relative},
        {"a.pdf", HrefKind::Relative},
        {"a/./b", HrefKind::Relative},
        {"./a", HrefKind::Relative},
        {"a//b", HrefKind::Relative},
        {"a/", HrefKind::Relative},
        {".", HrefKind::Relative},
        {"a\\b.pdf", HrefKind::Relative},
        {"...", HrefKind::Relative},       // a name, not a step up
        {"a/..b/c", HrefKind::Relative},   // likewise
        {"a/b:c.pdf", HrefKind::Relative}, // no scheme after a separator
        {"1a:x.pdf", HrefKind::Relative},  // nor from a digit
        {"é:x.pdf", HrefKind::Relative},   // nor from a letter outside ASCII
        {"a_b:x.pdf", HrefKind::Relative}, // nor with a character no scheme has
        {"é/ü dir/ß.pdf", HrefKind::Relative},
        {"a/../b", HrefKind::Climbing},
        {"a/b/../../c", HrefKind::Climbing},
        {"a/..", HrefKind::Climbing},
        {"a\\..\\b", HrefKind::Climbing},
        {"../x", HrefKind::LeavesFolder},
        {"..", HrefKind::LeavesFolder},
        {"a/../../x", HrefKind::LeavesFolder},
        {"a\\..\\..\\x", HrefKind::LeavesFolder},
        {"./../x", HrefKind::LeavesFolder},
        {"a//..//..//x", HrefKind::LeavesFolder},
        {"a/../../b/c/d", HrefKind::LeavesFolder}, // climbing back down does not undo it
        {"/x", HrefKind::Rooted},
        {"\\x", HrefKind::Rooted},
        {"//host/x", HrefKind::Rooted},
        {"\\\\host\\x", HrefKind::Rooted},
        {"/", HrefKind::Rooted},
        {"C:x", HrefKind::SchemeOrDrive},
        {"c:/x", HrefKind::SchemeOrDrive},
        {"C:\\x", HrefKind::SchemeOrDrive},
        {"http://host/x.pdf", HrefKind::SchemeOrDrive},
        {"file:x.pdf", HrefKind::SchemeOrDrive},
        {"file:///etc/passwd", HrefKind::SchemeOrDrive},
        {"a+b.c-d:x", HrefKind::SchemeOrDrive},
        {"x:../../y", HrefKind::SchemeOrDrive},
        {"", HrefKind::Empty},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.href);
        EXPECT_STREQ(nameOf(classifyHref(QString::fromUtf8(row.href))), nameOf(row.kind));
        EXPECT_STREQ(nameOf(classifyHref(QByteArrayView(row.href))), nameOf(row.kind));
    }
}

} // namespace
} // namespace rv
