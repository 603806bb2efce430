#pragma once
// The user's lasting assignments of COM names to devices, kept in the profile's "Ports"
// section beside the other settings ("COM3" = "/dev/serial/by-id/...").

#include "serial/port_map.h"
#include "settings/profile.h"

namespace ardevo {

inline constexpr const char* kSectionPorts = "Ports";

class ProfilePortAssignments : public PortAssignments {
public:
    explicit ProfilePortAssignments(Profile& profile) : m_profile(profile) {}
    std::string Assigned(const std::string& comName) override {
        return m_profile.GetProfileString(kSectionPorts, comName, "");
    }
    void Assign(const std::string& comName, const std::string& device) override {
        // An assignment that could not be kept is made again at the next start: no harm done.
        m_profile.WriteProfileString(kSectionPorts, comName, device);
    }

private:
    Profile& m_profile;
};

}  // namespace ardevo
