#pragma once
// A profile held in memory, for tests and for tools that must not touch the user's settings.

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "settings/profile.h"

class MemoryProfile : public Profile {
public:
    using Value = std::variant<std::string, std::int32_t>;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    std::int32_t GetProfileInt(const std::string& section, const std::string& entry,
                               std::int32_t defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry,
                         std::int32_t value) override;

    bool Has(const std::string& section, const std::string& entry) const;
    // Every write in order, as "Section/Entry=value", so tests can check the order of writes.
    const std::vector<std::string>& Writes() const { return m_writes; }
    void ClearWrites() { m_writes.clear(); }

private:
    std::map<std::pair<std::string, std::string>, Value> m_values;
    std::vector<std::string> m_writes;
};
