/*
 * Opens the user's profile as a RegistryProfile for the given application name.
 */
#include "settings/registry/registry_profile.h"
#include "user_profile.h"

namespace ardevo::cli {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName) {
    return std::make_unique<RegistryProfile>(applicationName);
}

}  // namespace ardevo::cli
