#pragma once
// The COM names "COM1".."COM100" that the user picks and the profile stores. What a name means
// on this platform is the port map's business (serial/port_map.h).

#include <string>

namespace ardevo {

inline constexpr int kFirstComNumber = 1;
inline constexpr int kLastComNumber = 100;

// The number of an exact COM name ("COM7" gives 7), or 0 for anything else: lowercase, leading
// zeros, signs, suffixes, paths and numbers outside 1..100 name no port.
int ParseComNumber(const std::string& name);
// "COM" followed by `number` in decimal.
std::string ComName(int number);

}  // namespace ardevo
