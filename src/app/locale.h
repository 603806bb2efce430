#pragma once
// The few places where text meets the platform's locale; one source per platform.

#include <string>

namespace ardevo {

// The user's preferred UI locale, e.g. "de_DE" or "en_GB"; empty when unknown.
std::string PreferredLocaleName();

// UTF-8 text converted to the platform's narrow encoding for windows and message boxes.
std::string NarrowFromUtf8(const std::string& utf8);

}  // namespace ardevo
