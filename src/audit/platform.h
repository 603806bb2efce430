#pragma once
// What the audit trail needs of the operating system, one source file per platform.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ardevo::audit::platform {

// The end of a trail file open for appending.
class FileTail {
public:
    virtual ~FileTail() = default;
    // The file's last `count` bytes (all of it when shorter; `whole` then says so).
    virtual std::string Last(std::size_t count, bool& whole) = 0;
};

// Appends the line `makeLine` makes from the file's end to the file at `path`, holding an
// exclusive lock on the file (other processes' appends wait) from the reading to the flush.
// The line goes in one write with the system's append mode and is flushed to the disk; when
// the file does not end in a line feed (a line torn by a crash), one goes first, so the new
// line stays whole. Only a regular file is used, never one reached through a symbolic link.
// A private trail has its directories made (for the user only) and the file made 0600; a
// shared one needs its directory to exist and makes the file 0660, never replacing one.
bool AppendLocked(const std::string& path, bool shared,
                  const std::function<std::string(FileTail&)>& makeLine, std::string& why);

// Whether AppendLocked could append to `path` now: the file opens as it would (made where it
// is missing); false, and why, when not. Nothing is written.
bool CanAppend(const std::string& path, bool shared, std::string& why);

std::string UserName();
std::string HostName();

}  // namespace ardevo::audit::platform
