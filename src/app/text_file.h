#pragma once
// Files a person keeps (header sets, exported lists): written whole through a temporary file
// beside the target, so that a failure leaves an older file as it was.

#include <string>
#include <string_view>

namespace ardevo {

// The path is UTF-8 on every platform. False when the file (or its folder) cannot be written.
bool ReplaceFile(const std::string& utf8Path, std::string_view content);

}  // namespace ardevo
