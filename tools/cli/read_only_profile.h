#pragma once
// A view of the user's profile that reads through to it and keeps every write in memory, so
// that the command line starts from the user's choices and never changes them.

#include "settings/memory_profile.h"
#include "settings/profile.h"

namespace ardevo::cli {

class ReadOnlyProfile : public Profile {
public:
    explicit ReadOnlyProfile(Profile& underlying) : m_underlying(underlying) {}

    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    std::int32_t GetProfileInt(const std::string& section, const std::string& entry,
                               std::int32_t defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry,
                         std::int32_t value) override;

private:
    Profile& m_underlying;
    MemoryProfile m_written;
};

}  // namespace ardevo::cli
