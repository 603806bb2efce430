/*
 * Translates between line-setting codes and fixed words, in both directions, from one table
 * searched front to back.
 */
#include "serial/line_keywords.h"

#include "serial/param_names.h"

namespace ardevo {

namespace {

struct Keyword {
    ParamKind kind;
    std::int32_t code;
    const char* word;
};

// Codes count from 0 within each kind, so a search must match the kind too. Stop-bit words are not
// their codes: "1" is code 0 and "1.5" is code 1. Keep each kind's rows in code order, because
// LineKeywords returns them as they stand here.
const Keyword kKeywords[] = {
    {kParamParity, 0, "none"},        {kParamParity, 1, "odd"},         {kParamParity, 2, "even"},
    {kParamParity, 3, "mark"},        {kParamParity, 4, "space"},       {kParamStopbits, 0, "1"},
    {kParamStopbits, 1, "1.5"},       {kParamStopbits, 2, "2"},         {kParamHandshake, 0, "off"},
    {kParamHandshake, 1, "hardware"}, {kParamHandshake, 2, "software"},
};

}  // namespace

std::string LineKeyword(ParamKind kind, std::int32_t code) {
    for (const Keyword& k : kKeywords) {
        if (k.kind == kind && k.code == code)
            return k.word;
    }
    return "";
}

std::optional<std::int32_t> LineCode(ParamKind kind, const std::string& keyword) {
    for (const Keyword& k : kKeywords) {
        if (k.kind == kind && keyword == k.word)
            return k.code;
    }
    return std::nullopt;
}

std::vector<std::string> LineKeywords(ParamKind kind) {
    std::vector<std::string> words;
    for (const Keyword& k : kKeywords) {
        if (k.kind == kind)
            words.emplace_back(k.word);
    }
    return words;
}

}  // namespace ardevo
