#pragma once
// A profile held in memory, for tests and for tools that must not touch the user's settings.
// A typed store, as the registry is: a value keeps the type it was written with.

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "settings/profile.h"

namespace ardevo {

class MemoryProfile : public Profile {
public:
    std::optional<Value> ReadValue(const std::string& section, const std::string& entry) override;
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override;

    bool Has(const std::string& section, const std::string& entry) const;
    // Every write in order, as "Section/Entry=value", so tests can check the order of writes.
    const std::vector<std::string>& Writes() const { return m_writes; }
    void ClearWrites() { m_writes.clear(); }

private:
    std::map<std::pair<std::string, std::string>, Value> m_values;
    std::vector<std::string> m_writes;
};

}  // namespace ardevo
