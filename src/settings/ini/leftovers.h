#pragma once
// What a killed writer of the settings file leaves behind: QSettings' lock file, empty when the
// kill came between creating and filling it, and QSaveFile's temporary "<file>.XXXXXX". QLockFile
// waits 30 s before it calls an empty lock stale, so the next start would stall that long.

#include <string>

namespace ardevo::settings {

// Removes `<file>.lock` when it is empty or names a process of this host that has ended, and
// nobody holds its flock (QLockFile keeps one for as long as it owns the lock). Then, holding
// the lock, removes orphaned temporary files; names that read as a word are kept. True when a
// stale lock was removed.
bool ClearStaleLeftovers(const std::string& filePath);

}  // namespace ardevo::settings
