#include "app/text_message.h"

#include "app/text_format.h"

namespace ardevo {

std::string TextMessage::Text() const {
    return FormatText(GetTextUtf8(id), args);
}

}  // namespace ardevo
