#include "read_only_profile.h"

namespace ardevo::cli {

std::string ReadOnlyProfile::GetProfileString(const std::string& section, const std::string& entry,
                                              const std::string& defaultValue) {
    if (m_written.Has(section, entry)) {
        return m_written.GetProfileString(section, entry, defaultValue);
    }
    return m_underlying.GetProfileString(section, entry, defaultValue);
}

std::int32_t ReadOnlyProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                            std::int32_t defaultValue) {
    if (m_written.Has(section, entry)) {
        return m_written.GetProfileInt(section, entry, defaultValue);
    }
    return m_underlying.GetProfileInt(section, entry, defaultValue);
}

bool ReadOnlyProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                         const std::string& value) {
    return m_written.WriteProfileString(section, entry, value);
}

bool ReadOnlyProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                      std::int32_t value) {
    return m_written.WriteProfileInt(section, entry, value);
}

}  // namespace ardevo::cli
