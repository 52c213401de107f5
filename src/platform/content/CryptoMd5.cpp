/*
 * Computes MD5 through OpenSSL's EVP interface, one message at a time: the constructor starts a
 * digest, update adds bytes, and finish writes the 16 bytes and starts the next message on the
 * same context. A private Context owns the EVP context and records whether it is started, and
 * every call checks that flag first.
 */
#include "platform/content/CryptoMd5.h"

#include <openssl/evp.h>

namespace rv {

namespace {

// Fetched once: a fetch looks the algorithm up in the provider's tables, which costs more
// than hashing a small document.
const EVP_MD* md5Algorithm()
{
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
    // When the fetch finds nothing, the built-in MD5 is used instead.
    return fetched ? fetched : EVP_md5();
}

} // namespace

struct CryptoMd5::Context {
    EVP_MD_CTX* ctx = nullptr;
    bool started = false;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

CryptoMd5::CryptoMd5() : context_(std::make_unique<Context>())
{
    context_->ctx = EVP_MD_CTX_new();
    if (context_->ctx && EVP_DigestInit_ex(context_->ctx, md5Algorithm(), nullptr) == 1)
        context_->started = true;
}

CryptoMd5::~CryptoMd5() = default;

bool CryptoMd5::isReady() const noexcept
{
    return context_->started;
}

bool CryptoMd5::update(QByteArrayView bytes)
{
    if (!context_->started)
        return false;
    if (bytes.isEmpty())
        return true;
    return EVP_DigestUpdate(context_->ctx, bytes.data(), static_cast<size_t>(bytes.size())) == 1;
}

bool CryptoMd5::finish(std::array<std::uint8_t, 16>& digest)
{
    if (!context_->started)
        return false;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = EVP_DigestFinal_ex(context_->ctx, out, &length) == 1 && length == 16;
    if (done)
        std::copy(out, out + 16, digest.begin());
    // Restarted whether or not the digest succeeded; if this fails, every later call answers
    // false.
    context_->started = EVP_DigestInit_ex(context_->ctx, md5Algorithm(), nullptr) == 1;
    return done;
}

} // namespace rv
