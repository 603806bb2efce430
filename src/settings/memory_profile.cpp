#include "settings/memory_profile.h"

std::string MemoryProfile::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& defaultValue) {
    auto it = m_values.find({section, entry});
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second)) {
        return defaultValue;
    }
    return std::get<std::string>(it->second);
}

std::int32_t MemoryProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                          std::int32_t defaultValue) {
    auto it = m_values.find({section, entry});
    if (it == m_values.end() || !std::holds_alternative<std::int32_t>(it->second)) {
        return defaultValue;
    }
    return std::get<std::int32_t>(it->second);
}

bool MemoryProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    m_values[{section, entry}] = value;
    m_writes.push_back(section + "/" + entry + "=" + value);
    return true;
}

bool MemoryProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                    std::int32_t value) {
    m_values[{section, entry}] = value;
    m_writes.push_back(section + "/" + entry + "=" + std::to_string(value));
    return true;
}

bool MemoryProfile::Has(const std::string& section, const std::string& entry) const {
    return m_values.count({section, entry}) != 0;
}
