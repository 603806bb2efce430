#pragma once
// The initialisation scripts for balances of the command family: which variable number the
// balance sends in each of its label slots.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace ardevo::labels {

struct InitScript {
    std::string_view resourceName;
    std::span<const std::array<int, 2>> slots;  // (slot, value) in order
    bool lastLineEnded;
};

// IDT_INIT_CX_LOW, IDT_INIT_CX_MID, IDT_INIT_CX_HIGH.
extern const std::array<InitScript, 3> kInitScripts;

// One line "ICP 1 <slot> <value>" per slot, in decimal, each ended by CR LF; the last one only
// when the script says so.
std::string BuildInitScript(const InitScript& script);

}  // namespace ardevo::labels
