// File names are bytes: only well-formed UTF-8 may be decoded, everything else is shown byte by
// byte, so that no name loses its bytes on the way to text.
#include "platform/files/RawFileName.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(RawFileName, OnlyWellFormedUtf8IsDecodedAndEveryOtherByteIsShown)
{
    struct Row {
        QByteArray bytes;
        QString readable; // empty: the name is valid and reads as its UTF-8 text
    };
    const Row rows[] = {
        // The edges of each length of sequence, and of the ranges left out.
        {"plain name.pdf", {}},
        {"", {}},
        {"\x7f", {}},
        {"\xc2\x80", {}},         // U+0080
        {"caf\xc3\xa9", {}},      // é
        {"\xdf\xbf", {}},         // U+07FF
        {"\xe0\xa0\x80", {}},     // U+0800
        {"\xed\x9f\xbf", {}},     // U+D7FF, below the surrogates
        {"\xee\x80\x80", {}},     // U+E000, above them
        {"\xef\xbf\xbf", {}},     // U+FFFF
        {"\xf0\x90\x80\x80", {}}, // U+10000
        {"\xf4\x8f\xbf\xbf", {}}, // U+10FFFF, the last
        // Overlong forms: shorter sequences spelled long.
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xc1\xbf", "\\xC1\\xBF"},
        {"a\xe0\x80\xafz", "a\\xE0\\x80\\xAFz"},
        {"\xe0\x9f\xbf", "\\xE0\\x9F\\xBF"},
        {"\xf0\x80\x80\xaf", "\\xF0\\x80\\x80\\xAF"},
        {"\xf0\x8f\xbf\xbf", "\\xF0\\x8F\\xBF\\xBF"},
        // Surrogates.
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"x\xed\xbf\xbfy", "x\\xED\\xBF\\xBFy"},
        // Beyond U+10FFFF.
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xf5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        // Bytes out of place.
        {"\xff\xfe.pdf", "\\xFF\\xFE.pdf"},
        {"\x80", "\\x80"},
        {"bad-\xc3(.pdf", "bad-\\xC3(.pdf"},
        {"\xe2\x82", "\\xE2\\x82"},
        {"\xe2\x28\xa1", "\\xE2(\\xA1"},
        {"\xf0\x90\x28\xbc", "\\xF0\\x90(\\xBC"},
        {"\xc3\xa9\xc3", "é\\xC3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes.toHex(' ').toStdString());
        EXPECT_EQ(isValidUtf8(row.bytes), row.readable.isEmpty());
        EXPECT_EQ(readableFileName(row.bytes),
                  row.readable.isEmpty() ? QString::fromUtf8(row.bytes) : row.readable);
    }
}

} // namespace
} // namespace rv
