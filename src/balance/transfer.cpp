/*
 * Readies a transfer's port, screens header lines, and hands a read or write to the protocol the
 * model's family names. GetHeader and SetHeader do not open the port themselves: the print-key
 * functions do so through OpenPortScope, which calls Transfer::Open. Failures travel as thrown
 * TextId values, while the false returned here means that the family has no protocol.
 */
#include "balance/transfer.h"

#include <algorithm>

#include "app/failures.h"
#include "balance/protocols.h"

namespace ardevo {

void Transfer::Open() const {
    if (clock != nullptr) {
        port.SetClock(clock);
    }
    if (ports != nullptr) {
        port.SetPortMap(ports);
    }
    // A failed Open leaves the port as it was: closed, or open by a transfer that is still
    // running and must go on undisturbed.
    if (port.Open(portName, 0, 0) != 0) {
        throw kFailPortOpen;
    }
    // From here the port is this transfer's own, so a failed step closes it before throwing:
    // OpenPortScope's destructor does not run when its constructor throws.
    if (port.SetLine(line.Baudrate, line.Databits, line.Parity, line.Stopbits) != 0) {
        port.Close();
        throw kFailLineSettings;
    }
    if (port.SetHandshake(line.Handshake) != 0) {
        port.Close();
        throw kFailHandshake;
    }
}

void Transfer::ReportProgress(std::int32_t position) const {
    if (sink != nullptr) {
        sink->SetProgress(position);
    }
}

std::size_t FirstOutsidePrintableAscii(const std::string& line) {
    const auto it = std::find_if(line.begin(), line.end(), [](char c) {
        // The cast makes byte 0xE9 count as 233, above 127, whether char is signed or not.
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b > 127;
    });
    // For "AB\tC" this gives 2, the tab being 9; an empty line gives npos.
    return it == line.end() ? std::string::npos : std::size_t(it - line.begin());
}

bool OutsidePrintableAscii(const std::string& line) {
    return FirstOutsidePrintableAscii(line) != std::string::npos;
}

bool AnyOutsidePrintableAscii(const HeaderLines& lines) {
    return std::any_of(lines.begin(), lines.end(), OutsidePrintableAscii);
}

void RefuseUnsendable(const HeaderLines& lines) {
    for (const std::string& line : lines) {
        if (line.find('\0') != std::string::npos) {
            throw kFailNulInLine;
        }
    }
}

bool GetHeader(const BalanceModel& model, const Transfer& transfer, HeaderLines& lines) {
    switch (model.Family) {
        case ProtocolFamily::PrintKey:
            return PrintKeyGetHeader(transfer, lines);
        case ProtocolFamily::Command:
            return CommandGetHeader(transfer, lines);
        case ProtocolFamily::None:
            break;
    }
    return false;
}

bool SetHeader(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines) {
    switch (model.Family) {
        case ProtocolFamily::PrintKey:
            return PrintKeySetHeader(transfer, lines);
        case ProtocolFamily::Command:
            return CommandSetHeader(transfer, lines);
        case ProtocolFamily::None:
            break;
    }
    return false;
}

}  // namespace ardevo
