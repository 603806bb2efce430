#pragma once
// What the command line prints onto a person's terminal. A header line comes from the balance,
// a setting from a hand-edited file: either may hold control characters (ESC, BEL, NUL, the C1
// controls) that would drive the terminal. On a terminal they are shown escaped; into a pipe or
// a file the bytes go as they are, so `get > f; set --file f` stays exact.

#include <cstdio>
#include <string>

namespace ardevo::cli {

// `utf8` with every C0 control, DEL and C1 control written as \xNN (the code point in hex), and
// every byte that is not UTF-8 as well; line feeds stay when `keepLineFeeds` (a message of
// several lines).
std::string EscapeControls(const std::string& utf8, bool keepLineFeeds = false);

// Text from a file or a balance inside a table or a progress line: each control character
// (which could move the cursor or recolour the screen) and each byte that is not UTF-8 becomes
// one "?", so that the columns stay straight.
std::string ForTerminal(const std::string& utf8);

// `utf8` with spaces after it up to `width` characters (not bytes), for columns.
std::string PadRight(const std::string& utf8, std::size_t width);
// How many characters `utf8` shows.
std::size_t Width(const std::string& utf8);

// Writes `utf8` and a line feed to `stream`: escaped when `terminal`, byte for byte otherwise.
void WriteLine(std::FILE* stream, const std::string& utf8, bool terminal,
               bool keepLineFeeds = false);

}  // namespace ardevo::cli
