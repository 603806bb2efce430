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

// Where a --since (until false) or --until value puts the filter's edge, in the trail's own
// form of time: the first time that passes --since, the first after those that pass --until.
// None when the value is no date or time (audit::ParseTimeSpan says which are); an edge of
// none when no time in the trail can be beyond it.
struct TimeFilter {
    std::optional<std::string> time;
};
std::optional<TimeFilter> TimeFilterOf(const std::string& text, bool until);

}  // namespace ardevo::cli
