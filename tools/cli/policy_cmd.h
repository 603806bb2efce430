#pragma once
// ardevo-cli and the machine's policy: --policy prints it; set and batch set are checked
// against it before anything is sent.

#include <optional>

#include "audit/run_trail.h"
#include "cli_options.h"

namespace ardevo::cli {

// --policy: one "Section.Key=value  (source)" line a value, or with --json one object; 0.
int PrintPolicy(bool json);

// What the policy makes of a set or batch set run: the options it may tighten (a policy of
// verified writes reads back every command-family write), its notices on standard error, and
// an exit status when the run must not start: 2 for a reason the policy requires and nobody
// gave (`reasonGiven` counts the manifest's), 9 for a trail that cannot take the change.
std::optional<int> CheckAgainstPolicy(Options& o, audit::RunTrail& run, bool reasonGiven);

}  // namespace ardevo::cli
