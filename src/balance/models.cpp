/*
 * Holds the table that ties each balance model to its line settings, its longest header line and
 * the functions that read and write its header. Two small builders fill the rows, so models of one
 * family differ only in name. Lookup walks the table up to the terminator row and hands out a
 * pointer into it, which stays valid for the whole run.
 */
#include "balance/models.h"

#include "app/ascii.h"
#include "balance/protocols.h"

namespace ardevo {
namespace {

constexpr BalanceModel PrintKey(const char* name) {
    return {name,         kPrintKeyDefaults,        PrintKeyGetHeader,       PrintKeySetHeader,
            LabelPrinter, kPrintKeyMaxHeaderLength, ProtocolFamily::PrintKey};
}

constexpr BalanceModel Command(const char* name) {
    return {name,         kCommandDefaults,        CommandGetHeader,       CommandSetHeader,
            LabelPrinter, kCommandMaxHeaderLength, ProtocolFamily::Command};
}

// The loop ends with the shorter name, so both must be used up to match: "ra" finds "RA", but
// "RAX" does not.
bool EqualNoCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        // Model names are ASCII; other bytes must match exactly, as they would in any ANSI page.
        if (ascii::Upper(a[i]) != ascii::Upper(b[i])) {
            return false;
        }
    }
    return a[i] == '\0' && i == b.size();
}

}  // namespace

const char* FamilyName(ProtocolFamily family) {
    switch (family) {
        case ProtocolFamily::PrintKey:
            return "print-key";
        case ProtocolFamily::Command:
            return "command";
        case ProtocolFamily::None:
            break;
    }
    return "";
}

bool LabelPrinter(const std::string& /*text*/) {
    return true;
}

}  // namespace ardevo

using ardevo::Command;
using ardevo::PrintKey;
using ardevo::ProtocolFamily;

// The terminator must stay last, and each row before it needs a positive baud rate, or the lookup
// would stop early.
const BalanceModel BalanceModels[] = {
    PrintKey("317"),
    PrintKey("RA"),
    PrintKey("LUV"),
    PrintKey("LRA"),
    PrintKey("VOQ"),
    PrintKey("VHQ_Y"),
    PrintKey("WRA"),
    PrintKey("ZOQ"),
    Command("MYD"),
    Command("MYR"),
    Command("SYD"),
    Command("SYY"),
    Command("SYP"),
    Command("OLPN"),
    Command("OLDN"),
    Command("OLYN"),
    {"END", {0, 0, 0, 0, 0}, nullptr, nullptr, nullptr, 0, ProtocolFamily::None},
};

namespace ardevo {

// Less one for the terminator.
const std::size_t kBalanceModelRows = sizeof(BalanceModels) / sizeof(BalanceModels[0]) - 1;

const BalanceModel* FindModel(const std::string& name) {
    // The baud rate is tested before the name, so asking for "END" gives nullptr.
    for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
        if (EqualNoCase(row->Name, name)) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace ardevo
