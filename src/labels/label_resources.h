#pragma once
// The label printer's data that travels with the program: the 16 label forms, the three
// balance initialisation scripts and the ZOLM logo, by resource name. No operation loads them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ardevo::labels {

// The resource type and language the data is filed under.
inline constexpr std::string_view kLabelResourceType = "TEMPLATE";
inline constexpr std::int32_t kLabelResourceLanguage = 1031;

enum class LabelResourceKind : std::uint8_t { Form, InitScript, Logo };

struct LabelResource {
    std::string_view name;  // e.g. "IDT_TEMPLATE1_PK"
    LabelResourceKind kind;
    std::string bytes;  // the untyped byte block: Windows-1252 text or the PCX file
};

// All 20, forms first in the template table's order, then the scripts, then the logo. Built
// on first use and kept for the life of the process.
const std::vector<LabelResource>& LabelResources();

// The resource of that exact name, or nullptr.
const LabelResource* FindLabelResource(std::string_view name);

}  // namespace ardevo::labels
