#pragma once
// The command line's main flow below its argument parsing: the same settings, catalogue,
// protocols and serial link as the window, with console prompts and UTF-8 at the edges.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "settings/profile.h"

namespace ardevo::cli {

// Runs one command against the user's profile, which it only reads; returns the exit status.
int Run(const Options& options, Profile& userProfile);

// Speaks the language asked for, else the one the window stored.
void UseLanguage(const std::optional<std::int32_t>& asked, Profile& profile);

// The whole program after the platform's entry point: the arguments (without the program name)
// as UTF-8, parsed, then run against the platform's profile. Returns the exit status.
int Main(const std::vector<std::string>& args);

}  // namespace ardevo::cli
