/*
 * Turns a message into text by looking up its id in the current language and filling in its
 * arguments.
 */
#include "app/text_message.h"

#include "app/text_format.h"
#include "app/text_ids.h"

namespace ardevo {

std::string TextMessage::Text() const {
    return FormatText(GetTextUtf8(id), args);
}

TextMessage SystemWords(std::string words) {
    return TextMessage{kTextSystemWords, {std::move(words)}};
}

}  // namespace ardevo
