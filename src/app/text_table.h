#pragma once
// The compiled text catalogue, generated from res/texts at build time.

#include <cstddef>
#include <cstdint>

namespace ardevo::detail {

struct TextEntry {
    std::uint16_t language;
    std::uint32_t id;
    const char* text;  // UTF-8
};

extern const TextEntry kTextTable[];
extern const std::size_t kTextTableSize;

}  // namespace ardevo::detail
