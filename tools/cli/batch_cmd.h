#pragma once
// ardevo-cli batch get|set MANIFEST: many balances in one run, side by side.

#include "cli_options.h"
#include "settings/profile.h"

namespace ardevo::cli {

// Checks the whole manifest, then serves every row; 0 when all succeeded, 7 when any failed,
// 2 for a manifest that cannot be run (nothing is sent then).
int RunBatch(const Options& options, Profile& profile);

}  // namespace ardevo::cli
