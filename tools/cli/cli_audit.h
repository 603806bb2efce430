#pragma once
// The command line's header writes in the audit trail.

#include "balance/models.h"
#include "balance/verify.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace ardevo::cli {

// Appends the entry for a `set` that began writing, unless the profile's [Audit] Enabled=0
// turned the trail off; a trail that cannot be written is said on standard error.
void RecordSet(Profile& profile, CSettings& settings, const HeaderLines& sent,
               const WriteOutcome& outcome, int code);

}  // namespace ardevo::cli
