/*
 * Holds three tables of slot and value pairs and turns one of them into the command text for a
 * balance. BuildInitScript writes the pairs in table order, so the order here is the order of the
 * commands.
 */
#include "labels/init_scripts.h"

namespace ardevo::labels {

namespace {
using Slot = std::array<int, 2>;

constexpr Slot kLowSlots[] = {{1, 5}, {2, 1}, {3, 2}, {4, 3}, {5, 4}};
constexpr Slot kMidSlots[] = {{1, 9}, {2, 1}, {3, 2}, {4, 3}, {5, 4},
                              {6, 5}, {7, 6}, {8, 7}, {9, 8}};
// Unlike the two tables above, the values do not simply follow the slot numbers: slot 7 gets 9,
// slot 8 gets 8, and slots 13 to 17 get 0.
constexpr Slot kHighSlots[] = {{1, 19}, {2, 1},  {3, 2},  {4, 3},   {5, 6},   {6, 7},
                               {7, 9},  {8, 8},  {9, 10}, {10, 11}, {11, 12}, {12, 13},
                               {13, 0}, {14, 0}, {15, 0}, {16, 0},  {17, 0}};
}  // namespace

// The HIGH script carries no line end after its last command; the stored bytes keep it so.
constinit const std::array<InitScript, 3> kInitScripts = {{
    {"IDT_INIT_CX_LOW", kLowSlots, true},
    {"IDT_INIT_CX_MID", kMidSlots, true},
    {"IDT_INIT_CX_HIGH", kHighSlots, false},
}};

std::string BuildInitScript(const InitScript& script) {
    std::string out;
    for (std::size_t i = 0; i < script.slots.size(); ++i) {
        out += "ICP 1 " + std::to_string(script.slots[i][0]) + " " +
               std::to_string(script.slots[i][1]);
        // LOW starts with "ICP 1 1 5" and CR LF; HIGH ends with a bare "ICP 1 17 0".
        if (i + 1 < script.slots.size() || script.lastLineEnded) {
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace ardevo::labels
