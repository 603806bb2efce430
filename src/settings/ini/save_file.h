#pragma once
// Replaces a file with new content in one step, as QSaveFile does on Linux: the content goes
// into an unnamed file in the same folder, reaches the disk, gets a name only for the instant
// before the rename over the old file, and keeps the old file's permission bits. A settings
// file that is a symbolic link is written where the link points, the link kept.

#include <string>

namespace ardevo::settings {

bool ReplaceFileContent(const std::string& path, const std::string& content);

}  // namespace ardevo::settings
