/*
 * Checks and displays file names held as bytes by walking them one UTF-8 sequence at a time
 * through sequenceLength, which both functions share.
 */
#include "platform/files/RawFileName.h"

namespace rv {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when there is none
// (no overlong forms, no surrogates, nothing above U+10FFFF).
qsizetype sequenceLength(const unsigned char* bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0, C1 and F5-FF never lead. E0 and F0 narrow the second byte to refuse overlong forms, ED
    // narrows it to refuse surrogates, and F4 narrows it to stay within U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Only the second byte has the narrowed range; later bytes need only be continuation bytes. A
    // sequence cut off by the end of the name counts as invalid.
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(bytes[i]))
            return 0;
    return length;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceLength(data + at, bytes.size() - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

QString readableFileName(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceLength(data + at, bytes.size() - at);
        // An invalid byte is shown on its own and decoding resumes at the next byte: "a", then
        // 0xFF, then "b" gives the text a\xFFb.
        if (length == 0) {
            text += QStringLiteral("\\x") +
                    QString::number(data[at], 16).toUpper().rightJustified(2, u'0');
            ++at;
        } else {
            text += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return text;
}

} // namespace rv
