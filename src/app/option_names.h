#pragma once
// The words the command line and the batch manifest use for line-setting codes
// ("even", "1.5", "software"): one table per setting, shared so both read them alike.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ardevo {

struct OptionName {
    const char* name;
    std::int32_t code;
};

std::span<const OptionName> ParityOptionNames();     // none odd even mark space
std::span<const OptionName> StopbitsOptionNames();   // 1 1.5 2
std::span<const OptionName> HandshakeOptionNames();  // off hardware software
std::span<const OptionName> LanguageOptionNames();   // de en

// The code of `word`, compared without regard to ASCII letter case; none for an unknown word.
std::optional<std::int32_t> OptionCode(std::span<const OptionName> names, std::string_view word);
// The word of `code` ("even" for parity 2), or "" for a code without one.
std::string OptionWord(std::span<const OptionName> names, std::int32_t code);
// "none|odd|even|mark|space", for telling a person what is accepted.
std::string OptionChoices(std::span<const OptionName> names);

// A whole decimal number and nothing else ("9600"; not "", "+1", "96 00" or "9600.0").
std::optional<std::int32_t> WholeNumber(std::string_view text);

}  // namespace ardevo
