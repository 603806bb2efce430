#pragma once
// What a killed writer of the settings file leaves behind: QSettings' lock file, empty when the
// kill came between creating and filling it, or naming a process that has ended. QLockFile waits
// 30 s before it calls such a lock stale, so the next start would stall that long.
//
// QSaveFile's temporaries ("<file>.XXXXXX", six random letters) are never removed: their names
// cannot be told from a person's own copy ("ardevo.conf.OldSet"), and on Linux the store writes
// into an unnamed file that gets its name only for the instant before the rename, so a killed
// writer leaves at most a complete copy, never a growing pile.

#include <chrono>
#include <string>

namespace ardevo::settings {

// A lock that is empty may be one a live writer has just created and not yet filled (QLockFile
// creates, then flocks, then writes); only one older than this is taken for a killed writer's.
inline constexpr std::chrono::seconds kEmptyLockGrace{10};

// Removes `<file>.lock` when it is a regular file nobody holds the flock of (QLockFile keeps one
// for as long as it owns the lock) and it names a process of this host that has ended, or it is
// empty and was last changed more than kEmptyLockGrace before `now`. Anything else at that path
// (a live lock, a FIFO, a device, a folder, a symlink) is left as it is. True when a stale lock
// was removed.
bool ClearStaleLeftovers(const std::string& filePath, std::chrono::system_clock::time_point now);

// False when `<file>.lock` exists and is not a regular file: QLockFile would block opening a
// FIFO there, or wait forever for a lock it can never take.
bool LockPathIsUsable(const std::string& filePath);

}  // namespace ardevo::settings
