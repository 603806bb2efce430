#pragma once
// SHA-256 through the system's own library (libcrypto on Linux, BCrypt on Windows), one source
// file per platform. The trail's chain is only as good as its hash, so none is written here.

#include <string>
#include <string_view>

namespace ardevo::audit {

// The SHA-256 of `bytes`, 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace ardevo::audit
