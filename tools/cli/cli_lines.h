#pragma once
// The lines that `set` sends: from the command line, a file or standard input, turned into
// the balance's Windows-1252 and checked against the model before anything is sent.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "balance/models.h"
#include "cli_options.h"

namespace ardevo::cli {

// Reads a header set from `in` (named `name` in messages): at most five lines, a trailing CR
// of a line written on Windows and a byte-order mark go, empty lines after the fifth are none.
std::optional<Problem> ReadLines(std::FILE* in, const std::string& name,
                                 std::vector<std::string>& lines);

// The lines of `o` (or of its --file, "-" for standard input) as they go on the wire. Refuses,
// naming the line: a character that Windows-1252 cannot hold, a NUL, a line longer than the
// model takes, and without --force a byte outside printable ASCII. Refuses lines that are all
// empty (none given, an empty file) unless --clear says so.
std::optional<Problem> PrepareLines(const Options& o, const BalanceModel& model,
                                    HeaderLines& lines);

}  // namespace ardevo::cli
