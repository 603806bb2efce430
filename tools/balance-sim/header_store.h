#pragma once
// Keeps the virtual balance's header in a small text file across runs: five lines, every byte
// outside printable ASCII written as \xHH, so any header survives.

#include <string>

#include "balance/models.h"

namespace ardevo::sim {

bool LoadHeader(const std::string& path, HeaderLines& header);
// Writes a new file and renames it over the old one, so a crash leaves one or the other.
bool SaveHeader(const std::string& path, const HeaderLines& header);

// Every byte outside printable ASCII, and the backslash, as \xHH. With `named`, CR, LF and the
// backslash read \r, \n and \\ instead, for a person reading a trace.
std::string EscapeBytes(const std::string& bytes, bool named);
// The header file's form of a line: EscapeBytes without names.
std::string EscapeLine(const std::string& bytes);
std::string UnescapeLine(const std::string& text);

}  // namespace ardevo::sim
