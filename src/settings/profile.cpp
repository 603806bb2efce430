/*
 * Turns a store's raw values into the text or integer a caller asks for, falling back to the
 * caller's default. Both getters go through ReadValue, and HoldsOnlyText decides whether a value
 * of the other type is converted or refused.
 */
#include "settings/profile.h"

#include <charconv>

#include "app/ascii.h"

namespace ardevo {

namespace {

std::string Trimmed(const std::string& s) {
    return std::string(ascii::Trim(s));
}

}  // namespace

std::string Profile::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) {
    const std::optional<Value> value = ReadValue(section, entry);
    if (!value) {
        return defaultValue;
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    return HoldsOnlyText() ? std::to_string(std::get<std::int32_t>(*value)) : defaultValue;
}

std::int32_t Profile::GetProfileInt(const std::string& section, const std::string& entry,
                                    std::int32_t defaultValue) {
    const std::optional<Value> value = ReadValue(section, entry);
    if (!value) {
        return defaultValue;
    }
    if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        return *number;
    }
    std::int32_t parsed = 0;
    // The value must be text here, as the variant has only two types.
    if (HoldsOnlyText() && ParseProfileInt(std::get<std::string>(*value), parsed)) {
        return parsed;
    }
    return defaultValue;
}

bool ParseProfileInt(const std::string& text, std::int32_t& value) {
    const std::string t = Trimmed(text);
    long long parsed = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars takes a minus sign but no plus, so the plus is skipped first.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // Trailing characters, as in "12x", and blank text are refused.
    if (ec != std::errc() || ptr != end || begin == end) {
        return false;
    }
    if (parsed < INT32_MIN || parsed > static_cast<long long>(UINT32_MAX)) {
        return false;
    }
    // Values above INT32_MAX wrap: "4294967295" gives -1, and "2147483648" gives INT32_MIN.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    return true;
}

}  // namespace ardevo
