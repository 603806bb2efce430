/*
 * Keeps profile values in a map keyed by section and entry, and logs each write beside it. Reads
 * see only the latest value, with its type.
 */
#include "settings/memory_profile.h"

namespace ardevo {

std::optional<Profile::Value> MemoryProfile::ReadValue(const std::string& section,
                                                       const std::string& entry) {
    const auto it = m_values.find({section, entry});
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemoryProfile::WriteValue(const std::string& section, const std::string& entry,
                               const Value& value) {
    m_values[{section, entry}] = value;
    const auto* text = std::get_if<std::string>(&value);
    // A repeated write is logged again though the map keeps one value; integer 5 and text "5" look
    // alike here.
    m_writes.push_back(section + "/" + entry + "=" +
                       (text != nullptr ? *text : std::to_string(std::get<std::int32_t>(value))));
    return true;
}

bool MemoryProfile::Has(const std::string& section, const std::string& entry) const {
    return m_values.count({section, entry}) != 0;
}

}  // namespace ardevo
