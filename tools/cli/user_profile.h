#pragma once
// The seam between the command line and the platform's settings backend: the per-user profile
// that the window of the same application name reads. One source per platform implements it
// (profile_qt.cpp on Linux).

#include <memory>
#include <string>

#include "settings/profile.h"

namespace ardevo::cli {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName);

}  // namespace ardevo::cli
