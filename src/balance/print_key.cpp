// The print-key family: programmed line by line after an "H" handshake in remote mode, read
// from the printout the balance sends when its print key is pressed.

#include "app/text_ids.h"
#include "balance/answers.h"
#include "balance/protocols.h"
#include "balance/transfer_steps.h"

using namespace ardevo;

namespace {

constexpr int kEchoPolls = 500;
constexpr std::uint32_t kEchoPollMs = 10;
constexpr std::uint32_t kDrainBytes = 10;
constexpr std::uint32_t kBeforeRecordMs = 200;
constexpr std::uint32_t kRecordPaceMs = 5;
constexpr std::uint32_t kAfterRecordMs = 1000;
constexpr std::uint32_t kLineWaitMs = 20000;

bool AwaitEcho(CSerialPort& port, transfer::Pause& pause) {
    char byte = 0;
    for (int poll = 0; poll < kEchoPolls; ++poll) {
        std::uint32_t count = 0;
        port.Read(&byte, 1, &count);
        if (port.DeviceGone()) {
            return false;
        }
        if (count == 1 && byte == 'H') {
            return true;
        }
        pause.For(kEchoPollMs);
    }
    return false;
}

void ProgramLine(const Transfer& transfer, transfer::Pause& pause, int k, const std::string& text) {
    CSerialPort& port = transfer.port;
    transfer::CheckWrite(port, port.Write("H", 1));
    port.Flush();
    transfer.ReportProgress(20 * (k - 1));
    if (!AwaitEcho(port, pause)) {
        transfer::CheckPresent(port);
        transfer::NoData();
    }
    // Whatever the balance sends behind its echo is of no use.
    char drained[kDrainBytes];
    port.Read(drained, kDrainBytes);
    pause.For(kBeforeRecordMs);
    const std::string record = answers::PrintKeyRecord(k, text);
    transfer::CheckWrite(
        port, port.WritePaced(record.data(), static_cast<std::uint32_t>(record.size()), nullptr,
                              kRecordPaceMs, 1));
    pause.For(kAfterRecordMs);
}

}  // namespace

bool PrintKeySetHeader(const Transfer& transfer, const HeaderLines& lines) {
    RefuseUnsendable(lines);
    transfer::OpenPortScope open(transfer);
    transfer.port.SetReadTimeouts(0);
    transfer::ShowPrintKeyPrompt(transfer, kTextRemoteMode);
    transfer::Pause pause(transfer);
    for (int k = 1; k <= 5; ++k) {
        ProgramLine(transfer, pause, k, lines[static_cast<std::size_t>(k - 1)]);
    }
    transfer.ReportProgress(100);
    return true;
}

bool PrintKeyGetHeader(const Transfer& transfer, HeaderLines& lines) {
    transfer::OpenPortScope open(transfer);
    // Bytes the balance sends while the prompt is open wait in the driver's queue.
    transfer::ShowPrintKeyPrompt(transfer, kTextPressPrintKey);
    for (int k = 1; k <= 5; ++k) {
        transfer.ReportProgress(20 * k);
        std::string received;
        transfer.port.ReadLine(received, kLineWaitMs);
        transfer::CheckPresent(transfer.port);
        // A line cut short by the wait still counts; only silence fails.
        lines[static_cast<std::size_t>(k - 1)] = answers::PrintKeyLine(received);
        if (received.empty()) {
            transfer::NoData();
        }
    }
    transfer.ReportProgress(100);
    return true;
}
