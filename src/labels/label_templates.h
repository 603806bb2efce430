#pragma once
// The label templates offered in the (hidden) label-printer panel, per balance model.

#include <cstdint>
#include <string>
#include <vector>

#include "app/texts.h"

struct LabelTemplate {
    TextId nameId;             // display name; 0 ends the table
    const char* resourceName;  // the embedded label form; nothing loads it
    std::uint32_t flags;       // 0x101: prints the logo and the header lines; nothing reads it
    const char* modelList;     // "Zebra" and the models the template is offered for
};

extern const LabelTemplate g_labelTemplates[];

namespace ardevo {

// The display-name ids offered for `modelName`, in table order: every row whose model list
// holds the name as a substring (byte-wise, case-sensitive; an empty name is in every list).
std::vector<TextId> TemplateNameIdsFor(const std::string& modelName);

}  // namespace ardevo
