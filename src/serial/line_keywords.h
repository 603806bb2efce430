#pragma once
// Stable English keywords for the parity, stop-bit and handshake codes ("even", "1.5",
// "software"): what the command line takes and what machine-readable output and traffic traces
// write, in every interface language. For a person's eyes, ParamText names them instead.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ardevo {

// kParamParity, kParamStopbits or kParamHandshake.
using ParamKind = std::int32_t;

// The keyword of `code`, or "" for a code without one.
std::string LineKeyword(ParamKind kind, std::int32_t code);
// The code of `keyword` (exact, lowercase), or nothing.
std::optional<std::int32_t> LineCode(ParamKind kind, const std::string& keyword);
// Every keyword of `kind`, in the order of their codes.
std::vector<std::string> LineKeywords(ParamKind kind);

}  // namespace ardevo
