#pragma once
// The per-user profile under the settings root: sections of named texts and 32-bit integers.
// A missing entry yields the default; a value comes back as stored; a write is persistent
// when the call returns (the result tells whether it was).

#include <cstdint>
#include <string>

class Profile {
public:
    virtual ~Profile() = default;
    virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) = 0;
    virtual std::int32_t GetProfileInt(const std::string& section, const std::string& entry,
                                       std::int32_t defaultValue) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& entry,
                                 std::int32_t value) = 0;
};
