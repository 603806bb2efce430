#pragma once
// The per-user profile of an application from the platform's backend: the registry key
// HKEY_CURRENT_USER\Software\ZOLM\<name> on Windows, the INI file of FileProfile on Linux.
// Each `ardevo_profile` library defines it, so the window and the tools need not name one.

#include <memory>
#include <string>

#include "settings/profile.h"

namespace ardevo {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName);

}  // namespace ardevo
