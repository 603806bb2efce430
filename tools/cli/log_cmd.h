#pragma once
// ardevo-cli log: the audit trail of header writes, for a person or as JSON.

#include <optional>
#include <string>

#include "cli_options.h"

namespace ardevo::cli {

// Prints the trail's entries, oldest first, filtered by --port, --since, --until and --last,
// reading the trail once and holding one entry at a time; 0, or 2 when the trail cannot be
// read or is no regular file, or --since or --until is no date.
int RunLog(const Options& options);

// The UTC time a --since or --until value stands for, in the trail's own form, or none when
// it is no date (a month 13 or a 31 April is none either):
// "2026-12-22", "2026-12-22T08:00", "2026-12-22T08:00:05", "2026-12-22T08:00:05.250Z".
std::optional<std::string> SinceKey(const std::string& since);

}  // namespace ardevo::cli
