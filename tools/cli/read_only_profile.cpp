#include "read_only_profile.h"

#include "settings/port_assignments.h"

namespace ardevo::cli {

std::optional<Profile::Value> ReadOnlyProfile::ReadValue(const std::string& section,
                                                         const std::string& entry) {
    if (m_written.Has(section, entry)) {
        return m_written.ReadValue(section, entry);
    }
    return m_underlying.ReadValue(section, entry);
}

bool ReadOnlyProfile::WriteValue(const std::string& section, const std::string& entry,
                                 const Value& value) {
    // Only a name the profile does not hold yet: what the window or the user put there stays.
    const bool newAssignment = section == kSectionPorts && !m_underlying.ReadValue(section, entry);
    if (newAssignment && m_underlying.WriteValue(section, entry, value)) {
        return true;
    }
    return m_written.WriteValue(section, entry, value);
}

}  // namespace ardevo::cli
