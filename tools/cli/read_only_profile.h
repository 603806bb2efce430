#pragma once
// A view of the user's profile that reads through to it and keeps every write in memory, so
// that the command line starts from the user's choices and never changes them. The one
// exception is a new entry of the "Ports" section: the port map's automatic assignment of a
// COM name to a device, which must last so that the name means that device in the next run
// too (and fails while it is absent), as the window's assignments do.

#include "settings/memory_profile.h"
#include "settings/profile.h"

namespace ardevo::cli {

class ReadOnlyProfile : public Profile {
public:
    explicit ReadOnlyProfile(Profile& underlying) : m_underlying(underlying) {}

    std::optional<Value> ReadValue(const std::string& section, const std::string& entry) override;
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override;
    // Reads as the store it stands over, so a written value reads as it would from the file.
    bool HoldsOnlyText() const override { return m_underlying.HoldsOnlyText(); }

private:
    Profile& m_underlying;
    MemoryProfile m_written;
};

}  // namespace ardevo::cli
