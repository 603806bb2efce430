#pragma once
// Fills the numbered placeholders %1..%9 of a catalogue text.

#include <string>
#include <string_view>
#include <vector>

namespace ardevo {

// Replaces %1..%9 by the matching argument and %% by %. A placeholder without an argument is
// kept as written; inserted arguments are not scanned again, so a device name that contains
// "%1" stays what it is.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

// A value from the settings as a message may echo it: cut after about kEchoLimit bytes, at a
// character boundary, with "..." behind, so a corrupt or hostile entry cannot flood a box.
inline constexpr std::size_t kEchoLimit = 200;
std::string Echo(std::string_view value);

}  // namespace ardevo
