// The two MD5 paths against RFC 1321's test suite and against OpenSSL on sizes around the
// block and padding boundaries, fed whole and in uneven pieces.
#include "validation/MD5HashProvider.h"
#include "platform/automation/AutomationError.h"
#include "validation/BuiltinMd5.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace rv {
namespace {

using Engine = MD5HashProvider::Engine;

// Hashes the bytes in one call with OpenSSL's EVP_Digest and returns the digest as lowercase hex,
// the form the test tables and the provider's text are compared in.
std::string referenceMd5(QByteArrayView bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()), out, &length, EVP_md5(), nullptr);
    // The buffer has room for any EVP digest, but only its first 16 bytes, the MD5 length, are
    // hex-encoded, giving 32 characters.
    return QByteArray(reinterpret_cast<const char*>(out), 16).toHex().toStdString();
}

// Turns the provider's QString into std::string so EXPECT_EQ can compare it with the char* digests
// and print both sides on failure.
std::string text(const QString& s)
{
    return s.toStdString();
}

// Fills a buffer with a pattern that changes from byte to byte, so a misplaced block or tail
// changes the digest: i=1 gives 131, i=2 gives 262 & 0xff = 6, and the i/251 term shifts the whole
// pattern by one every 251 bytes, so it does not simply repeat every 256 bytes.
QByteArray patternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

// EXPECT rather than ASSERT records a failed open but still returns the path. The bytes reach the
// disk when the QFile goes out of scope and closes, before the caller reads the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct Rfc1321Case {
    const char* message;
    const char* digest;
};

// The last two messages are 62 and 80 characters, longer than one 64-byte block, so they also
// exercise a second compression round and the padding that follows it.
const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// CalcMD5 runs on the bytes in memory with the default engine, and calcFileMD5 runs once per
// engine on a copy of the same bytes on disk. The running number n gives each message, including
// the empty one, a file name of its own.
TEST(MD5HashProvider, BothPathsGiveTheRfc1321SuiteDigests)
{
    QTemporaryDir dir;
    int n = 0;
    for (const auto& c : kRfc1321Suite) {
        const QByteArray message(c.message);
        const QString path = writeFile(dir, QString::number(n++), message);
        EXPECT_EQ(text(MD5HashProvider().CalcMD5(message)), c.digest) << c.message;
        for (Engine engine : {Engine::Platform, Engine::BuiltIn})
            EXPECT_EQ(text(MD5HashProvider(engine).calcFileMD5(path)), c.digest) << c.message;
    }
}

TEST(MD5HashProvider, SizesAroundBlockAndPaddingBoundariesAgreeWithOpenSsl)
{
    QTemporaryDir dir;
    // 55 is the longest tail whose 0x80 byte and 8-byte length still fit in one block (55+1+8=64),
    // so 56 forces an extra padding block; 119/120 and piece+56 hit the same boundary further on
    // (120 and piece+56 are both 56 mod 64). The piece sizes test tails that cross or end exactly
    // on a read boundary.
    const qsizetype piece = 1 << 20; // the provider reads files in pieces of this size
    const qsizetype sizes[] = {
        0,   1,   55,   56,   57,   63,   64,        65,    119,       120,        127,
        128, 129, 1000, 4095, 4096, 4097, piece - 1, piece, piece + 1, piece + 56, 3 * piece + 63};
    for (qsizetype size : sizes) {
        const QByteArray bytes = patternBytes(size);
        const std::string expected = referenceMd5(bytes);
        const QString path = writeFile(dir, QStringLiteral("f%1").arg(size), bytes);
        EXPECT_EQ(text(MD5HashProvider().CalcMD5(bytes)), expected) << size;
        for (Engine engine : {Engine::Platform, Engine::BuiltIn})
            EXPECT_EQ(text(MD5HashProvider(engine).calcFileMD5(path)), expected) << size;
    }
}

// Feeds the same 1000 bytes in steps below, at and above the 64-byte block size. std::min shortens
// the last slice so sliced never runs past the end: with step 3 the last slice is the single byte
// 999.
TEST(MD5HashProvider, BuiltInAcceptsInputInUnevenPieces)
{
    const QByteArray bytes = patternBytes(1000);
    for (qsizetype step : {1, 3, 55, 63, 64, 65, 200}) {
        BuiltinMd5 md5;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            md5.MD5Update(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
        std::array<std::uint8_t, 16> digest{};
        md5.MD5Final(digest);
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex().toStdString(),
            referenceMd5(bytes))
            << step;
    }
}

// The bit count's low 32 bits wrap after 512 MiB; a 32-bit count would give a wrong digest.
TEST(MD5HashProvider, BuiltInCountsBitsBeyondThirtyTwoBits)
{
    // 513 pieces of 1 MiB make 513 MiB, just past the 512 MiB (2^32 bits) at which the low 32 bits
    // of the bit count wrap. The 3-byte "xyz" tail keeps the total off a block boundary.
    const QByteArray piece = patternBytes(1 << 20);
    const int pieces = 513;
    BuiltinMd5 builtin;
    // The reference is fed the same pieces through a streaming context, so neither side needs the
    // whole 513 MiB in one buffer.
    EVP_MD_CTX* reference = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestInit_ex(reference, EVP_md5(), nullptr), 1);
    for (int i = 0; i < pieces; ++i) {
        builtin.MD5Update(piece);
        EVP_DigestUpdate(reference, piece.constData(), static_cast<size_t>(piece.size()));
    }
    builtin.MD5Update(QByteArrayView("xyz", 3));
    EVP_DigestUpdate(reference, "xyz", 3);
    std::array<std::uint8_t, 16> digest{};
    builtin.MD5Final(digest);
    unsigned char expected[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(reference, expected, &length);
    EVP_MD_CTX_free(reference);
    EXPECT_EQ(0, std::memcmp(digest.data(), expected, 16));
}

// Reports cancellation on every query and counts the queries, so the first check the provider
// makes stops the work and the count shows the sponsor was asked.
class CancelAtOnce : public ISponsorObject {
public:
    bool IsCanceled() override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// With the sponsor set, both the file path and the in-memory path on the built-in engine return
// empty text instead of a digest. Clearing it with nullptr makes IsCanceled false again and gives
// the normal "abc" digest, so a null sponsor counts as not cancelled.
TEST(MD5HashProvider, SponsorCancelGivesEmptyTextOnTheBuiltInPath)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("doc"), patternBytes(5000));
    CancelAtOnce sponsor;
    MD5HashProvider provider(Engine::BuiltIn);
    provider.setSponsor(&sponsor);
    EXPECT_TRUE(provider.IsCanceled());
    EXPECT_TRUE(provider.calcFileMD5(path).isEmpty());
    EXPECT_TRUE(provider.CalcMD5(QByteArrayView("abc")).isEmpty());
    EXPECT_GT(sponsor.asked, 0);

    provider.setSponsor(nullptr);
    EXPECT_FALSE(provider.IsCanceled());
    EXPECT_EQ(text(provider.CalcMD5(QByteArrayView("abc"))), "900150983cd24fb0d6963f7d28e17f72");
}

// Tries a file that does not exist and a directory, on both engines. Returning any text is a
// failure. An AutomationError must name the path, and any other exception escapes and fails the
// test.
TEST(MD5HashProvider, UnreadableInputRaisesInsteadOfGivingADigest)
{
    QTemporaryDir dir;
    for (Engine engine : {Engine::Platform, Engine::BuiltIn}) {
        MD5HashProvider provider(engine);
        for (const QString& path : {dir.filePath(QStringLiteral("missing.pdf")), dir.path()}) {
            try {
                const QString digest = provider.calcFileMD5(path);
                ADD_FAILURE() << "no error for " << path.toStdString() << ", got "
                              << digest.toStdString();
            } catch (const AutomationError& e) {
                EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
            }
        }
    }
}

} // namespace
} // namespace rv
