#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <memory>

namespace rv {

// The platform's MD5, fed in pieces. Every call answers whether it worked; after a failure
// the digest is not to be trusted.
class CryptoMd5 {
public:
    CryptoMd5();
    ~CryptoMd5();
    CryptoMd5(const CryptoMd5&) = delete;
    CryptoMd5& operator=(const CryptoMd5&) = delete;

    // False when the platform gave no MD5 context (then nothing else works either).
    bool isReady() const noexcept;
    bool update(QByteArrayView bytes);
    // Writes the digest and makes the object ready for a new message.
    bool finish(std::array<std::uint8_t, 16>& digest);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace rv
