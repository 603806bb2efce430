#pragma once
// Which header text may not show right on a balance: a byte below 32 (a control character) or
// above 127 (every character outside ASCII). The byte 127 passes, as it always has.

#include <cstddef>
#include <string_view>

#include "balance/models.h"

namespace ardevo {

// The place of the first such byte in a Windows-1252 line, or npos.
std::size_t FirstMarkedByte(std::string_view line);
bool IsMarked(const HeaderLines& lines);

}  // namespace ardevo
