#pragma once
// The failures a header transfer throws, by the text that tells a person about them. Whoever
// opened the port has closed it again before one of these is thrown.

// The failures themselves (kFailPortOpen, kFailLineSettings, kFailHandshake, kFailNoData,
// kFailNulInLine, kFailLineHeld) are named with the other texts, in res/texts/names.txt.
#include "app/text_ids.h"

namespace ardevo {

// The exit statuses of the command line, as documented in its --help. A batch row ends with the
// status a single run of that row would have ended with.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPort = 3;
inline constexpr int kExitLineSettings = 4;
inline constexpr int kExitNoData = 5;
inline constexpr int kExitNoOperation = 6;
inline constexpr int kExitBatchRowFailed = 7;  // batch: a row failed, the others were done
inline constexpr int kExitChainBroken = 8;     // log --verify: the trail's chain is broken
inline constexpr int kExitNotRecorded = 9;     // the change could not be recorded: not made

// The exit status a command-line run ends with after each failure; 1 for any other.
inline constexpr int ExitStatusOf(TextId failure) {
    switch (failure) {
        case kFailPortOpen:
            return kExitPort;
        case kFailLineSettings:
        case kFailHandshake:
            return kExitLineSettings;
        case kFailNoData:
        case kFailLineHeld:
            return kExitNoData;
        case kFailNulInLine:
            return kExitUsage;
        default:
            return kExitFailure;
    }
}

}  // namespace ardevo
