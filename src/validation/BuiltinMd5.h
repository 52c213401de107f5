#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace rv {

// The MD5 message digest of RFC 1321, for when the platform offers none. Input may arrive
// in pieces of any size; the bit count is 64-bit, so messages of any length hash correctly.
class BuiltinMd5 {
public:
    BuiltinMd5() { MD5Init(); }

    void MD5Init();
    void MD5Update(QByteArrayView bytes);
    // Pads, writes the digest (A, B, C, D, low byte first) and clears the state.
    void MD5Final(std::array<std::uint8_t, 16>& digest);

private:
    void MD5Transform(const std::uint8_t* block);
    void MD5Clear();

    std::array<std::uint32_t, 4> State{};
    std::uint64_t BitCount = 0;
    std::array<std::uint8_t, 64> Block{};
};

} // namespace rv
