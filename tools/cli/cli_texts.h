/*
 * Names the numbers by which the command line asks for its texts, in two runs: 4500 to 4536 and
 * 4760 to 4785. The parser sends such a number in a Problem together with the values for %1, %2
 * and so on, so the order of those values has to suit the text.
 */
#pragma once
// The command line's own texts in the catalogue (res/texts), by number.

#include "app/texts.h"

namespace ardevo::cli {

inline constexpr TextId kTextUnknownOption = 4500;
inline constexpr TextId kTextNeedsValue = 4501;
inline constexpr TextId kTextTakesNoValue = 4502;
// Filled with the option, the words it allows and the refused value, in that order.
inline constexpr TextId kTextTakesChoice = 4503;
inline constexpr TextId kTextTakesNumber = 4504;
inline constexpr TextId kTextUnknownCommand = 4505;
inline constexpr TextId kTextGetTakesNoLines = 4506;
// For the sixth header line given as an argument; takes no values.
inline constexpr TextId kTextMoreThanFive = 4507;
inline constexpr TextId kTextSayGetOrSet = 4508;
inline constexpr TextId kTextFileGoesWithSet = 4509;
inline constexpr TextId kTextTryHelp = 4510;
inline constexpr TextId kTextCannotRead = 4511;
inline constexpr TextId kTextFileMoreThanFive = 4512;
inline constexpr TextId kTextFileTooLarge = 4513;
inline constexpr TextId kTextNotWindows1252 = 4514;
inline constexpr TextId kTextForceSends = 4515;
inline constexpr TextId kTextNoModel = 4516;
inline constexpr TextId kTextUnknownModel = 4517;
// The --port hint on Windows. The POSIX source returns the next one, since a device path is
// accepted there too.
inline constexpr TextId kTextNoComName = 4518;
inline constexpr TextId kTextNoComNameOrPath = 4519;
inline constexpr TextId kTextLineTooLong = 4520;
inline constexpr TextId kTextNoPortsListed = 4522;
inline constexpr TextId kTextNoPortsForTransfer = 4523;
inline constexpr TextId kTextStateFree = 4524;
inline constexpr TextId kTextStateInUse = 4525;
inline constexpr TextId kTextStateNoPermission = 4526;
inline constexpr TextId kTextStateUnusable = 4527;
inline constexpr TextId kTextNoDataCommandHint = 4528;
inline constexpr TextId kTextNoDataPrintKeyHint = 4529;
inline constexpr TextId kTextPressEnter = 4531;
// Printed behind a yes/no question. ConsoleBoxes accepts y and j in either case, whatever letters
// the text offers.
inline constexpr TextId kTextYesNo = 4532;
inline constexpr TextId kTextHelp = 4533;
inline constexpr TextId kTextNoOperation = 4534;
inline constexpr TextId kTextModelRow = 4535;
inline constexpr TextId kTextSettingNotKept = 4536;

// batch, log, --verify
inline constexpr TextId kTextBatchUsage = 4760;
inline constexpr TextId kTextLogTakesNoArguments = 4761;
// Filled with the option and then the commands it belongs to: `get --jobs 2` passes "--jobs" and
// "batch".
inline constexpr TextId kTextGoesWith = 4762;
inline constexpr TextId kTextBatchTakesManifest = 4763;
// Shared by --jobs and --last, which is why the option comes along as the first value.
inline constexpr TextId kTextJobsFromOne = 4764;
inline constexpr TextId kTextAuditNotWritten = 4765;
inline constexpr TextId kTextBadSince = 4766;
inline constexpr TextId kTextTrailUnreadable = 4767;
inline constexpr TextId kTextTrailSkipped = 4768;
inline constexpr TextId kTextNoEntries = 4769;
inline constexpr TextId kTextBefore = 4770;
inline constexpr TextId kTextAfter = 4771;
inline constexpr TextId kTextRemoteModeList = 4772;
inline constexpr TextId kTextPrintKeyList = 4773;
inline constexpr TextId kTextColumnPort = 4774;
inline constexpr TextId kTextColumnName = 4775;
inline constexpr TextId kTextColumnModel = 4776;
inline constexpr TextId kTextColumnResult = 4777;
inline constexpr TextId kTextColumnSeconds = 4778;
inline constexpr TextId kTextResultOk = 4779;
inline constexpr TextId kTextResultVerified = 4780;
inline constexpr TextId kTextResultFailed = 4781;
inline constexpr TextId kTextBatchSummary = 4782;
inline constexpr TextId kTextNotVerifiable = 4783;
inline constexpr TextId kTextVerifyNotPossible = 4784;
inline constexpr TextId kTextManifestTooLarge = 4785;

}  // namespace ardevo::cli
