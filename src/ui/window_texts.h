#pragma once
// The texts of the main window's daily-work features: their named ids (res/texts/names.txt)
// and the lookups by control.

#include <span>
#include <string>

#include "app/text_ids.h"

namespace ardevo::ui {

// The text a control of the main window shows in the current language, and its tooltip; 0 for
// none. The tables of ApplyLanguage, for the texts that are checked against their room.
TextId MainTextId(int controlId);
TextId MainToolTipId(int controlId);

// A label of the main window and the control it names; a screen reader reads the label for
// the control. `letter` is the text id of the label's mnemonic letter, 0 for a label without.
struct LabelFor {
    int labelId;
    int controlId;
    TextId letter;
};
// Every label of the main window that names a control, in template order.
std::span<const LabelFor> MainLabels();

// A label's text with its mnemonic marked: "&" before the first `letter` (letter case
// ignored), every "&" already in the text doubled. Without that letter, no mnemonic.
std::string MarkMnemonic(const std::string& text, const std::string& letter);
// What the screen shows of a text with a mnemonic marker: "&&" as "&", a lone "&" not at all.
std::string WithoutMnemonic(const std::string& text);

}  // namespace ardevo::ui
