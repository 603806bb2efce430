// SHA-256 on Linux: libcrypto's EVP digest, the library loaded at the first hash.

#include "audit/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "audit/posix/shared_library.h"

namespace ardevo::audit {

namespace {

struct Crypto {
    SharedLibrary library{ARDEVO_LIBCRYPTO_SONAME};
    decltype(&EVP_Digest) digest = library.Function<decltype(EVP_Digest)>("EVP_Digest");
    decltype(&EVP_sha256) sha256 = library.Function<decltype(EVP_sha256)>("EVP_sha256");
};

// Loaded once for the process, by whichever thread hashes first.
const Crypto& TheCrypto() {
    static const Crypto crypto;
    return crypto;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const Crypto& c = TheCrypto();
    if (c.digest == nullptr || c.sha256 == nullptr ||
        c.digest(bytes.data(), bytes.size(), digest, &size, c.sha256(), nullptr) != 1) {
        // Only an unusable crypto library gets here; a chain with a made-up link is worse.
        throw std::runtime_error("SHA-256 is not available");
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace ardevo::audit
