#pragma once
// Keeps the virtual balance's header in a small text file across runs: five lines, every byte
// outside printable ASCII written as \xHH, so any header survives.

#include <string>

#include "balance/models.h"

namespace ardevo::sim {

bool LoadHeader(const std::string& path, HeaderLines& header);
// Writes a new file and renames it over the old one, so a crash leaves one or the other.
bool SaveHeader(const std::string& path, const HeaderLines& header);

std::string EscapeLine(const std::string& bytes);
std::string UnescapeLine(const std::string& text);

}  // namespace ardevo::sim
