#pragma once
// Where QSettings looks for the settings of an application of the maker "ZOLM" on Linux, in
// the order it reads them; the first is the one it writes.

#include <string>
#include <vector>

namespace ardevo::settings {

// The user's file, the user's file for all of the maker's programs, then each folder of
// XDG_CONFIG_DIRS (else /etc/xdg) for the program, then each for all the maker's programs.
std::vector<std::string> SettingsSearchPath(const std::string& applicationName);

// An absolute path with "." and ".." and doubled slashes taken out by their text alone, as
// QDir::cleanPath does it; a relative one is taken from the working folder.
std::string AbsoluteCleanPath(const std::string& path);

}  // namespace ardevo::settings
