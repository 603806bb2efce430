#include "app/locale.h"

#include <cstdlib>

namespace ardevo {

std::string PreferredLocaleName() {
    // The order glibc itself uses to pick the message language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// Linux has no ANSI code page: its narrow encoding is UTF-8.
std::string NarrowFromUtf8(const std::string& utf8) {
    return utf8;
}

}  // namespace ardevo
