#include "read_only_profile.h"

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
    return m_written.WriteValue(section, entry, value);
}

}  // namespace ardevo::cli
