// SHA-256 on Windows: BCrypt's one-call hash.

#include "audit/sha256.h"

#include <stdexcept>

#include "app/win32/windows_api.h"

#include <bcrypt.h>

namespace ardevo::audit {

// Each step runs only if the ones before it succeeded, so a failure falls through to the clean-up
// and only then throws.
std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[32];
    BCRYPT_ALG_HANDLE alg = nullptr;
    bool done = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The null buffer of length 0 leaves the hash object's memory to BCrypt.
    done = done && BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    done = done && BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                  ULONG(bytes.size()), 0) == 0;
    done = done && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    // The hash is destroyed before the provider it was made from, and both before the throw.
    if (hash) {
        BCryptDestroyHash(hash);
    }
    if (alg) {
        BCryptCloseAlgorithmProvider(alg, 0);
    }
    if (!done) {
        // Only a broken system gets here; a chain with a made-up link is worse.
        throw std::runtime_error("SHA-256 is not available");
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        // The high half comes first: 0xA3 gives "a3", and 32 bytes give 64 characters.
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

}  // namespace ardevo::audit
