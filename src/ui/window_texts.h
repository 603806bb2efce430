#pragma once
// The texts of the main window's daily-work features: their named ids (res/texts/names.txt)
// and the lookups by control.

#include <string>

#include "app/text_ids.h"

namespace ardevo::ui {

// The text a control of the main window shows in the current language, and its tooltip; 0 for
// none. The tables of ApplyLanguage, for the texts that are checked against their room.
TextId MainTextId(int controlId);
TextId MainToolTipId(int controlId);

// A label's text with its mnemonic marked: "&" before the first `letter` (letter case
// ignored), every "&" already in the text doubled. Without that letter, no mnemonic.
std::string MarkMnemonic(const std::string& text, const std::string& letter);
// What the screen shows of a text with a mnemonic marker: "&&" as "&", a lone "&" not at all.
std::string WithoutMnemonic(const std::string& text);

}  // namespace ardevo::ui
