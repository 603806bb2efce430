#pragma once
// Transfer: everything one header transfer needs, and nothing of where it came from. The
// settings build one from what they store; a batch run builds one per balance, each with a
// port of its own, so transfers on several ports can run side by side.

#include <cstdint>
#include <string>

#include "app/message_box.h"
#include "balance/models.h"
#include "serial/clock.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"

namespace ardevo {

// What the protocols report progress to: the main window, or a command-line bar.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetProgress(std::int32_t position) = 0;
};

struct Transfer {
    CSerialPort& port;
    std::string portName;
    LineSettings line{};
    IProgressSink* sink = nullptr;  // none: progress goes nowhere
    MessageBoxes* boxes = nullptr;  // none: the print-key prompts are skipped
    Clock* clock = nullptr;         // none: the port's own
    PortMap* ports = nullptr;       // none: the port's own
    // Where a reading of a command-family header puts what the balance's I4 answer carries
    // (its serial number), for the audit trail; none: nobody asks.
    std::string* identity = nullptr;

    // Opens `port` as `portName` with `line`, on this transfer's clock and map. Throws
    // kFailPortOpen, kFailLineSettings or kFailHandshake; the port is then as it was before
    // (closed, or open by a transfer that is still running).
    void Open() const;
    void ReportProgress(std::int32_t position) const;
    Clock& GetClock() const { return clock != nullptr ? *clock : port.GetClock(); }
};

// Whether `line` holds a byte outside printable ASCII: below 32 or above 127 (127 passes).
// Such a line may print wrongly, so a person is asked before it is sent.
bool OutsidePrintableAscii(const std::string& line);
// The place of the first such byte, or npos.
std::size_t FirstOutsidePrintableAscii(const std::string& line);
bool AnyOutsidePrintableAscii(const HeaderLines& lines);

// Throws kFailNulInLine when a line holds a NUL byte, which no balance can hold.
void RefuseUnsendable(const HeaderLines& lines);

// The model's operations on a transfer; false when the model has none.
bool GetHeader(const BalanceModel& model, const Transfer& transfer, HeaderLines& lines);
bool SetHeader(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines);

}  // namespace ardevo
