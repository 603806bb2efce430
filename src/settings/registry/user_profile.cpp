/*
 * Backs the user's profile with a RegistryProfile, which the caller then owns.
 */
#include "settings/user_profile.h"

#include "settings/registry/registry_profile.h"

namespace ardevo {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName) {
    return std::make_unique<RegistryProfile>(applicationName);
}

}  // namespace ardevo
