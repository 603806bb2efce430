#pragma once
// A text of the catalogue together with what fills its %1, %2, ...: a message that the core
// builds and a front end shows in the current language.
//
// It is also the one form of "failed, with words for a person" outside a header transfer: a
// function that can fail returns std::optional<TextMessage>, none when all went well (see
// docs/design.md). What it makes goes through the caller's own parameters.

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

// Words the system or a platform call gave whole ("cannot lock /var/log/x: Permission
// denied"): they stand as they are in every language, as the trail and its readers keep them.
TextMessage SystemWords(std::string words);

}  // namespace ardevo
