#pragma once
// Files a person keeps (header sets, exported lists): read whole, and written whole through a
// temporary file beside the target, so that a failure leaves an older file as it was. Paths are
// UTF-8 on every platform; each platform turns them into its own form.

#include <optional>
#include <string>
#include <string_view>

namespace ardevo {

// False when the file (or its folder) cannot be written.
bool WriteWholeFile(const std::string& utf8Path, std::string_view content);

// The file's bytes, or nothing when it cannot be read or is a folder (a folder opens like a file
// on Linux and reads as nothing, which would pass for an empty file).
std::optional<std::string> ReadWholeFile(const std::string& utf8Path);

}  // namespace ardevo
