// Where a leaf's href points, relative to the application folder: the UTF-8 reading of the
// backbones must clean every href exactly as the text one does.
#include "model/SequenceLoader.h"

#include <gtest/gtest.h>

namespace rv::model {
namespace {

TEST(CleanedHref, Utf8AndTextReadingsAgreeOnEveryKindOfHref)
{
    struct Row {
        const char* href;
        const char* inSequence; // for a backbone in "0001"
        const char* inRegional; // for a backbone in "0001/m1/eu"
    };
    const Row rows[] = {
        {"a.pdf", "0001/a.pdf", "0001/m1/eu/a.pdf"},
        {"./x/a.pdf", "0001/x/a.pdf", "0001/m1/eu/x/a.pdf"},
        {"../a.pdf", "a.pdf", "0001/m1/a.pdf"},
        {"../../a.pdf", "", "0001/a.pdf"},
        {"../../../../a.pdf", "", ""},
        {"x/../../a.pdf", "a.pdf", "0001/m1/a.pdf"},
        {"x//a.pdf", "0001/x/a.pdf", "0001/m1/eu/x/a.pdf"},
        {"x/.", "0001/x", "0001/m1/eu/x"},
        {"a.", "0001/a.", "0001/m1/eu/a."},
        {"x\\a.pdf", "0001/x/a.pdf", "0001/m1/eu/x/a.pdf"},
        {"..\\..\\a.pdf", "", "0001/a.pdf"},
        {"/x", "", ""},
        {"\\x", "", ""},
        {"http://x", "", ""},
        {"C:/x", "", ""},
        {"c:x", "", ""},
        {"a+b.c-d:x", "", ""},
        {"a/b:c.pdf", "0001/a/b:c.pdf", "0001/m1/eu/a/b:c.pdf"}, // no scheme after a slash
        {"1a:x.pdf", "0001/1a:x.pdf", "0001/m1/eu/1a:x.pdf"},    // nor from a digit
        {"é:x.pdf", "0001/é:x.pdf", "0001/m1/eu/é:x.pdf"},       // nor from a non-ASCII letter
        {"é/ü.pdf", "0001/é/ü.pdf", "0001/m1/eu/é/ü.pdf"},
        {"é/../ü dir/ß.pdf", "0001/ü dir/ß.pdf", "0001/m1/eu/ü dir/ß.pdf"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        const QByteArray href(row.href);
        for (const auto& [folder, expected] :
             {std::pair{QStringLiteral("0001"), row.inSequence},
              std::pair{QStringLiteral("0001/m1/eu"), row.inRegional}}) {
            SCOPED_TRACE(testing::Message() << row.href << " in " << folder.toStdString());
            const std::string utf8 = cleanedHref(href, folder, folder.toUtf8()).toStdString();
            EXPECT_EQ(utf8, expected);
            EXPECT_EQ(utf8, cleanedHref(QString::fromUtf8(href), folder).toUtf8().toStdString());
        }
    }
}

} // namespace
} // namespace rv::model
