/*
 * Opens the user's profile as a QtProfile for the given application name.
 */
#include "settings/ini/qt_profile.h"
#include "user_profile.h"

namespace ardevo::cli {

std::unique_ptr<Profile> OpenUserProfile(const std::string& applicationName) {
    return std::make_unique<QtProfile>(applicationName);
}

}  // namespace ardevo::cli
