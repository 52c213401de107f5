/*
 * Computes an MD5 digest from input given in pieces. MD5Update gathers bytes into the 64-byte
 * Block and runs MD5Transform on each full block. MD5Final feeds the padding and the bit length
 * through MD5Update, then writes State out and wipes it. No separate fill count is kept: the bytes
 * waiting in Block are the low six bits of BitCount / 8. After MD5Final the state is zero, so
 * MD5Init must run before the object hashes again.
 */
#include "BuiltinMd5.h"

#include <cstring>

namespace rv {

namespace {

constexpr std::uint32_t rotateLeft(std::uint32_t x, int s)
{
    // s comes only from kS, which holds 4 to 23, so the right shift is never by 32, which would be
    // undefined.
    return (x << s) | (x >> (32 - s));
}

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) | (~x & z);
}
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & z) | (y & ~z);
}
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// a = b + ((a + f + x + t) <<< s), all modulo 2^32.
inline void MD5Step(std::uint32_t& a, std::uint32_t b, std::uint32_t f, std::uint32_t x,
                    std::uint32_t t, int s)
{
    a = b + rotateLeft(a + f + x + t, s);
}

// Little-endian: bytes 01 02 03 04 give 0x04030201.
inline std::uint32_t BytesToLong(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Step constants (the integer part of 2^32 * |sin(i)|) and rotation amounts of RFC 1321.
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

} // namespace

void BuiltinMd5::MD5Init()
{
    State = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    BitCount = 0;
}

void BuiltinMd5::MD5Update(QByteArrayView bytes)
{
    auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto length = static_cast<std::uint64_t>(bytes.size());
    // Bytes already waiting in Block: after 70 bytes BitCount is 560, 560 / 8 = 70, and 70 & 63 =
    // 6.
    std::size_t filled = static_cast<std::size_t>((BitCount >> 3) & 63);
    // The count is raised before any block is processed, and it wraps modulo 2^64.
    BitCount += length << 3;

    if (filled != 0) {
        const std::size_t take = std::min<std::uint64_t>(64 - filled, length);
        std::memcpy(Block.data() + filled, data, take);
        filled += take;
        data += take;
        length -= take;
        // Block is still partial, so it is kept for the next call.
        if (filled < 64)
            return;
        MD5Transform(Block.data());
    }
    // Whole blocks are transformed straight from the input, without copying.
    for (; length >= 64; data += 64, length -= 64)
        MD5Transform(data);
    // Block is empty at this point, so the tail goes to its start.
    if (length != 0)
        std::memcpy(Block.data(), data, static_cast<std::size_t>(length));
}

void BuiltinMd5::MD5Final(std::array<std::uint8_t, 16>& digest)
{
    // The length is captured before padding, because MD5Update adds the padding to BitCount.
    std::array<std::uint8_t, 8> bits{};
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<std::uint8_t>(BitCount >> (8 * i));
    const std::size_t filled = static_cast<std::size_t>((BitCount >> 3) & 63);
    // Padding stops 8 bytes short of a block end. Filled 55 pads 1 byte to reach 56; filled 56
    // pads 64 bytes to reach 120, which is 56 into the next block. The padding is always 1 to 64
    // bytes.
    const std::size_t padLength = filled < 56 ? 56 - filled : 120 - filled;
    std::array<std::uint8_t, 64> padding{};
    padding[0] = 0x80;
    MD5Update(QByteArrayView(reinterpret_cast<const char*>(padding.data()),
                             static_cast<qsizetype>(padLength)));
    MD5Update(QByteArrayView(reinterpret_cast<const char*>(bits.data()), 8));
    for (int word = 0; word < 4; ++word)
        for (int i = 0; i < 4; ++i)
            digest[word * 4 + i] = static_cast<std::uint8_t>(State[word] >> (8 * i));
    MD5Clear();
}

void BuiltinMd5::MD5Clear()
{
    State.fill(0);
    BitCount = 0;
    Block.fill(0);
}

void BuiltinMd5::MD5Transform(const std::uint8_t* block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = BytesToLong(block + 4 * i);
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];

    for (int i = 0; i < 64; ++i) {
        // Each run of 16 steps uses one round function and one row of kS.
        const int round = i / 16;
        std::uint32_t f = 0;
        int k = 0;
        switch (round) {
        case 0:
            f = F(b, c, d);
            k = i;
            break;
        case 1:
            f = G(b, c, d);
            // Step i = 16 reads word 81 % 16 = 1, and each later step moves five words on.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = H(b, c, d);
            // Step i = 32 reads word 101 % 16 = 5, and each later step moves three words on.
            k = (3 * i + 5) % 16;
            break;
        default:
            f = I(b, c, d);
            // Step i = 48 reads word 336 % 16 = 0, and each later step moves seven words on.
            k = (7 * i) % 16;
            break;
        }
        MD5Step(a, b, f, x[k], kT[i], kS[round][i % 4]);
        // Rotate the roles: the next step works on d, a, b, c.
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = a;
        a = t;
    }
    // The block's result is added to the chaining state rather than replacing it.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}

} // namespace rv
