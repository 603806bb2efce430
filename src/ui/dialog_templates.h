#pragma once
// The program's dialog templates as data: every control with its id, kind, place and size in
// dialog units, style and fixed text, in template order (which is z-order and tab order).

#include <span>

#include "ui/control_ids.h"

namespace ardevo::ui {

enum class ControlKind {
    DropDownList,
    Edit,
    PushButton,
    RadioButton,
    GroupBox,
    StaticText,
    Picture,  // a static bitmap
    Icon,     // a static icon
    ProgressBar,
    ListView,  // rows of cells under column headings, one row selected at a time
};

// Style bits, named after the window styles they stand for.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kSorted = 1u << 0,        // the list sorts its entries
    kVScroll = 1u << 1,       // the open list scrolls
    kTabStop = 1u << 2,       // reached with Tab
    kBorder = 1u << 3,        // framed
    kAutoHScroll = 1u << 4,   // an edit scrolls sideways as one types
    kMultiLine = 1u << 5,     // a button caption over several lines
    kStaticEdge = 1u << 6,    // a sunken three-dimensional edge
    kGroup = 1u << 7,         // starts a group of controls
    kCentre = 1u << 8,        // centred static text
    kNoPrefix = 1u << 9,      // "&" is shown, not taken as a mnemonic
    kDefault = 1u << 10,      // the default push button
    kClientEdge = 1u << 11,   // a sunken client edge
    kItemDetails = 1u << 12,  // the open list shows each entry's detail (drawn by the program)
    // The window can be resized, and this control takes what it grows by (DialogGrowth).
    kGrows = 1u << 13,
    // Static text that breaks into lines at the control's width, as the platform's left-aligned
    // static text always does.
    kWrap = 1u << 14,
};

inline constexpr int kNoControlId = -1;

struct ControlTemplate {
    int id;  // kNoControlId for a control the program never addresses
    ControlKind kind;
    int x, y, cx, cy;  // dialog units; for a drop-down list cy is the height of the open list
    unsigned style;
    const char* text;  // fixed caption in UTF-8, or nullptr
    int resource;      // bitmap or icon number, or 0
};

struct DialogTemplate {
    int id;
    const char* caption;
    int pointSize;  // of the dialog font
    int cx, cy;     // client size in dialog units
    std::span<const ControlTemplate> controls;
};

// The caption standing right above `control`, as wide as it and at its left edge, or nullptr.
// A button that shows only a picture is named by it (the flags' "Deutsch" and "English").
const char* CaptionAbove(const DialogTemplate& dialog, const ControlTemplate& control);

const DialogTemplate& MainDialogTemplate();      // kMainDialogId
const DialogTemplate& AboutDialogTemplate();     // kAboutDialogId
const DialogTemplate& LanguageDialogTemplate();  // kLanguageDialogId
const DialogTemplate& HistoryDialogTemplate();   // kHistoryDialogId, the header history
const DialogTemplate& ReasonDialogTemplate();    // kReasonDialogId, the reason for a change

// Resource numbers of the artwork.
inline constexpr int kIconApplication = 128;
inline constexpr int kBitmapEnglishFlag = 130;
inline constexpr int kBitmapGermanFlag = 131;
inline constexpr int kBitmapLogo = 132;

}  // namespace ardevo::ui
