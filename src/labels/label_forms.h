#pragma once
// The EPL2 label forms that the label printer stores as its auto-form "AUTOFR": five layouts,
// the four sets of variables the balance families fill in, and the form built from one of each.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/texts.h"

namespace ardevo::labels {

// What a variable carries, as the layouts ask for it.
enum class Role : std::uint8_t {
    GrossValue,
    GrossUnit,
    TareValue,
    TareUnit,
    NetValue,
    NetUnit,
    ApwValue,
    ApwUnit,
    ReferencePieces,
    Count,
    Date,
    Time,
    BalanceNumber,
    None,
};
inline constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::None);
inline constexpr int kNoVariable = -1;

// The variables one balance family sends: their prompts (Windows-1252) from V00 on, and which
// variable number carries each role.
struct VariableSet {
    std::string_view name;
    std::span<const std::string_view> prompts;
    std::array<int, kRoleCount> variables;  // by Role; kNoVariable where the family has none

    int VariableFor(Role role) const {
        return role == Role::None ? kNoVariable : variables[static_cast<std::size_t>(role)];
    }
};

extern const VariableSet kPrintKeySet;  // "PK", V00 to V14
extern const VariableSet kLowSet;       // "LOW", V00 to V11
extern const VariableSet kMidSet;       // "MID", V00 to V18
extern const VariableSet kHighSet;      // "HIGH", V00 to V22

enum class PrintKind : std::uint8_t { Text, Value, Barcode, Logo };

// One print line of a layout, in printer dots.
struct PrintLine {
    PrintKind kind;
    int x;
    int y;
    std::string_view text;  // Text: the fixed text, printed as it stands
    Role role;              // Value, Barcode: what is printed; Text: what it labels
    bool optional;          // left out when the variable set has nothing for `role`
};

struct Layout {
    TextId nameId;  // the display name of the templates that use it
    std::span<const PrintLine> lines;
};

// Layouts 1 ("Small") to 5 ("Big"), layout 1 first.
extern const std::array<Layout, 5> kLayouts;

// The 16 stored forms: resource name, layout number (1 to 5) and variable set.
struct LabelForm {
    std::string_view resourceName;
    int layout;
    const VariableSet* set;
};
extern const std::array<LabelForm, 16> kLabelForms;

// The form's EPL2 commands, each line ended by CR LF. Throws std::logic_error when the layout
// needs a role the set does not carry.
std::string BuildLabelForm(const Layout& layout, const VariableSet& set);

}  // namespace ardevo::labels
