#pragma once
// The per-user profile under the settings root: sections of named texts and 32-bit integers.
// A missing entry yields the default; a value comes back as stored; a write is persistent
// when the call returns (the result tells whether it was).
//
// The four profile functions are the same for every store; a store gives only the raw read and
// write of one value. How a value of the other type reads is decided here, once: a typed store
// (the registry) keeps types apart, so it reads as the default; a store of text alone (the
// settings file, which a person may edit) reads a decimal text as its integer and an integer
// as its text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ardevo {

class Profile {
public:
    using Value = std::variant<std::string, std::int32_t>;

    virtual ~Profile() = default;

    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue);
    std::int32_t GetProfileInt(const std::string& section, const std::string& entry,
                               std::int32_t defaultValue);
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) {
        return WriteValue(section, entry, Value{value});
    }
    bool WriteProfileInt(const std::string& section, const std::string& entry, std::int32_t value) {
        return WriteValue(section, entry, Value{value});
    }

    // The entry as stored; none when it is missing or of a type the profile functions do not
    // read (a REG_BINARY, say).
    virtual std::optional<Value> ReadValue(const std::string& section,
                                           const std::string& entry) = 0;
    virtual bool WriteValue(const std::string& section, const std::string& entry,
                            const Value& value) = 0;
    // Whether the store holds text alone, so that integers live in it as decimal text.
    virtual bool HoldsOnlyText() const { return false; }
};

// Reads a profile integer the way the registry would hold a DWORD: the 32-bit two's complement
// of any whole number from -2^31 to 2^32-1, blanks around it allowed; anything else is none.
bool ParseProfileInt(const std::string& text, std::int32_t& value);

}  // namespace ardevo
