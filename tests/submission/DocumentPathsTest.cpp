/*
 * Checks that documentPath joins a sequence root and an href with a single slash, turning
 * backslashes into slashes. An href that climbs out of the root or is rooted, an empty href and an
 * empty root are refused with ErrInvalidProcedureCall.
 */
#include "submission/DocumentPaths.h"

#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(DocumentPaths, JoinsTheRootAndTheHrefWithOneSlashOrRefuses)
{
    const struct {
        const char* root;
        const char* href;
        const char* path; // null: refused
    } cases[] = {
        {"/subs/0003", "0000\\m2\\qos.PDF", "/subs/0003/0000/m2/qos.PDF"},
        {"/subs/0003/", "m1/cover.pdf", "/subs/0003/m1/cover.pdf"},
        {"C:\\subs\\0003", "m1/cover.pdf", "C:/subs/0003/m1/cover.pdf"},
        {"/subs/0003", "../0002/m1/cover.pdf", nullptr},
        {"/subs/0003", "m1\\..\\..\\x.pdf", nullptr},
        {"/subs/0003", "/etc/passwd", nullptr},
        {"/subs/0003", "", nullptr},
        {"", "m1/cover.pdf", nullptr},
    };
    for (const auto& c : cases) {
        QString path;
        // resumeNext runs the call and returns the error it raised, if any, instead of letting it
        // escape; an ErrorInfo that holds no error tests false.
        const ErrorInfo error = resumeNext(
            [&] { path = documentPath(QString::fromLatin1(c.root), QString::fromLatin1(c.href)); });
        if (c.path) {
            EXPECT_FALSE(error) << c.root << " " << c.href;
            EXPECT_EQ(path, QString::fromLatin1(c.path));
        } else {
            EXPECT_EQ(error.number, ErrInvalidProcedureCall) << c.root << " " << c.href;
        }
    }
}

} // namespace
} // namespace rv
