#pragma once
// A text of the catalogue together with what fills its %1, %2, ...: a message that the core
// builds and a front end shows in the current language.

#include <string>
#include <vector>

#include "app/texts.h"

namespace ardevo {

struct TextMessage {
    TextId id = 0;
    std::vector<std::string> args;  // UTF-8
    // The message in the current language (g_languageId), UTF-8.
    std::string Text() const;
};

}  // namespace ardevo
