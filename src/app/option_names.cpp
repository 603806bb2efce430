/*
 * Translates between option words and numeric codes through constant tables, and parses plain
 * whole numbers. A caller picks a table with one of the ...OptionNames functions and passes it to
 * OptionCode, OptionWord or OptionChoices, which know nothing of the setting itself. The tables
 * are static, so the spans stay valid for the whole run.
 */
#include "app/option_names.h"

#include <charconv>

#include "app/ascii.h"

namespace ardevo {

namespace {

// The order here is the order in which OptionChoices lists the words.
constexpr OptionName kParity[] = {{"none", 0}, {"odd", 1}, {"even", 2}, {"mark", 3}, {"space", 4}};
constexpr OptionName kStopbits[] = {{"1", 0}, {"1.5", 1}, {"2", 2}};
constexpr OptionName kHandshake[] = {{"off", 0}, {"hardware", 1}, {"software", 2}};
constexpr OptionName kLanguage[] = {{"de", 1031}, {"en", 1033}};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii::Lower(a[i]) != ascii::Lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const OptionName> ParityOptionNames() {
    return kParity;
}
std::span<const OptionName> StopbitsOptionNames() {
    return kStopbits;
}
std::span<const OptionName> HandshakeOptionNames() {
    return kHandshake;
}
std::span<const OptionName> LanguageOptionNames() {
    return kLanguage;
}

std::optional<std::int32_t> OptionCode(std::span<const OptionName> names, std::string_view word) {
    for (const OptionName& n : names) {
        if (EqualNoCase(n.name, word)) {
            return n.code;
        }
    }
    return std::nullopt;
}

std::string OptionWord(std::span<const OptionName> names, std::int32_t code) {
    for (const OptionName& n : names) {
        if (n.code == code) {
            return n.name;
        }
    }
    return "";
}

std::string OptionChoices(std::span<const OptionName> names) {
    std::string choices;
    for (const OptionName& n : names) {
        // The bar goes before every word but the first: "off", then "off|hardware".
        choices += (choices.empty() ? "" : "|") + std::string(n.name);
    }
    return choices;
}

std::optional<std::int32_t> WholeNumber(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so "96 00" leaves ptr short of
    // the end. "-5" is accepted, and 2147483648 fails through ec as out of range.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace ardevo
