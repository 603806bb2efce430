// SHA-256 on Linux: libcrypto's EVP digest.

#include "audit/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ardevo::audit {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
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
