#pragma once
// The texts of the main window's daily-work features, by number (res/texts).

#include <string>

#include "app/texts.h"

namespace ardevo::ui {

inline constexpr TextId kTextUnsavedLines = 3100;
inline constexpr TextId kTextNotAsSent = 3101;
inline constexpr TextId kTextLineDiffers = 3102;
inline constexpr TextId kTextOpenHeaderSet = 3103;
inline constexpr TextId kTextSaveHeaderSet = 3104;
inline constexpr TextId kTextHistory = 3105;
inline constexpr TextId kTextTooManyLines = 3106;
inline constexpr TextId kTextLineTooLong = 3107;
inline constexpr TextId kTextUnreadable = 3108;
inline constexpr TextId kTextNotWritten = 3109;
inline constexpr TextId kTextHeaderSetFilter = 3110;
inline constexpr TextId kTextModelHint = 3111;
inline constexpr TextId kTextPortGone = 3124;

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
