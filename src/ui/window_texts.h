#pragma once
// The texts of the main window's daily-work features, by number (res/texts).

#include <string>

#include "app/texts.h"

namespace ardevo::ui {

inline constexpr TextId kTextUnsavedLines = 3150;
inline constexpr TextId kTextNotAsSent = 3151;
inline constexpr TextId kTextLineDiffers = 3152;
inline constexpr TextId kTextOpenHeaderSet = 3153;
inline constexpr TextId kTextSaveHeaderSet = 3154;
inline constexpr TextId kTextHistory = 3155;
inline constexpr TextId kTextTooManyLines = 3156;
inline constexpr TextId kTextLineTooLong = 3157;
inline constexpr TextId kTextUnreadable = 3158;
inline constexpr TextId kTextNotWritten = 3159;
inline constexpr TextId kTextHeaderSetFilter = 3160;
inline constexpr TextId kTextModelHint = 3161;
inline constexpr TextId kTextPortGone = 3174;
inline constexpr TextId kTextNotRecorded = 3175;
inline constexpr TextId kTextHistoryPort = 3180;
inline constexpr TextId kTextAllPorts = 3181;
inline constexpr TextId kTextColumnTime = 3182;
inline constexpr TextId kTextColumnPort = 3183;
inline constexpr TextId kTextColumnModel = 3184;
inline constexpr TextId kTextColumnIdentity = 3185;
inline constexpr TextId kTextColumnBeforeAfter = 3186;
inline constexpr TextId kTextColumnVerified = 3187;
inline constexpr TextId kTextYes = 3188;
inline constexpr TextId kTextNo = 3189;
inline constexpr TextId kTextNotPossible = 3190;
inline constexpr TextId kTextCopyBefore = 3191;
inline constexpr TextId kTextExportCsv = 3192;
inline constexpr TextId kTextClose = 3193;
inline constexpr TextId kTextCsvFilter = 3194;
inline constexpr TextId kTextHistoryUnreadable = 3195;
inline constexpr TextId kTextFailed = 3196;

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
