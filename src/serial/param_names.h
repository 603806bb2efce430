#pragma once
// Names of the parity, stop-bit and handshake codes in the interface language, and back.

#include <cstdint>
#include <string>

#include "app/texts.h"

namespace ardevo {

inline constexpr std::int32_t kParamParity = 0;
inline constexpr std::int32_t kParamStopbits = 1;
inline constexpr std::int32_t kParamHandshake = 2;
inline constexpr std::int32_t kParamEndCode = -1000;
inline constexpr const char* kNoTrans = "<NoTrans>";

}  // namespace ardevo

struct ParamName {
    std::int32_t kind;
    std::int32_t code;
    TextId textId;
};

// Ends with the row whose code is -1000.
extern const ParamName g_paramNames[];

// The current-language name of (kind, code), or "<NoTrans>".
std::string ParamText(std::int32_t kind, std::int32_t code);

// The code whose current-language name equals `text` byte for byte, or -1000.
std::int32_t ParamCode(std::int32_t kind, const std::string& text);

namespace ardevo {

// The same two lookups with the names that `textOf` gives (GetText the narrow ones; a window
// may want them in UTF-8).
using ParamTextLookup = std::string (*)(TextId);
std::string ParamTextWith(std::int32_t kind, std::int32_t code, ParamTextLookup textOf);
std::int32_t ParamCodeWith(std::int32_t kind, const std::string& text, ParamTextLookup textOf);

}  // namespace ardevo
