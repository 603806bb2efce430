/*
 * Backs the user's profile with a FileProfile, which the caller then owns.
 */
#include "settings/user_profile.h"

#include "settings/ini/file_profile.h"

namespace ardevo {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName) {
    return std::make_unique<FileProfile>(applicationName);
}

}  // namespace ardevo
