#pragma once
// What the audit trail needs of the operating system, one source file per platform.

#include <string>
#include <string_view>

namespace ardevo::audit::platform {

// Appends `line` to the file at `path` in one write with the system's append mode, creating
// the file and its directories, and flushes it to the disk. When the file does not end in a
// line feed (a line torn by a crash), one goes first, so the new line stays whole.
bool AppendLine(const std::string& path, std::string_view line, std::string& why);

// The whole file; false when it cannot be read (an absent file reads as empty and true).
bool ReadFile(const std::string& path, std::string& contents);

std::string UserName();
std::string HostName();

}  // namespace ardevo::audit::platform
