/*
 * Turns port trouble into thrown TextId values and ties the port's open time to a scope. A
 * protocol makes its OpenPortScope first, then pauses, prompts and checks while that object lives.
 * CheckWrite and CheckSent both ask CheckPresent about the device before they blame the line.
 */
#include "balance/transfer_steps.h"

#include "app/failures.h"

namespace ardevo::transfer {

OpenPortScope::OpenPortScope(const Transfer& transfer) : m_port(transfer.port) {
    transfer.Open();
}

OpenPortScope::~OpenPortScope() {
    m_port.Close();
}

// Declaration order binds m_clock before m_idle, whose constructor takes it.
Pause::Pause(const Transfer& transfer)
    : m_clock(transfer.GetClock()), m_idle(m_clock, transfer.port.GetIdleHook()) {}

void Pause::For(std::uint32_t ms) {
    m_idle.Sleep(ms);
}

void ShowPrintKeyPrompt(const Transfer& transfer, TextId text) {
    if (transfer.boxes == nullptr) {
        return;
    }
    BoxRequest request;
    request.owned = false;
    request.caption = "ZOLM PLQ-07";
    request.text = GetTextUtf8(text);
    request.icon = BoxIcon::Warning;
    request.buttons = BoxButtons::Ok;
    transfer.boxes->Show(request);
}

void NoData() {
    throw kFailNoData;
}

void CheckPresent(const CSerialPort& port) {
    if (port.DeviceGone()) {
        throw kFailPortOpen;
    }
}

void CheckWrite(const CSerialPort& port, std::uint32_t writeResult) {
    CheckPresent(port);
    if (writeResult == kErrorTimeout) {
        throw kFailLineHeld;
    }
}

void CheckSent(CSerialPort& port) {
    if (!port.Flush()) {
        CheckPresent(port);
        throw kFailLineHeld;
    }
}

void DiscardInput(CSerialPort& port) {
    // Bounded, so a balance that never stops talking cannot keep the command from going out.
    constexpr int kMaxChunks = 64;
    char buffer[1024];
    for (int i = 0; i < kMaxChunks; ++i) {
        std::uint32_t got = 0;
        // Ends at the first failed or empty read; otherwise at most 64 * 1024 = 65536 bytes are
        // dropped.
        if (port.Read(buffer, sizeof buffer, &got) != 0 || got == 0) {
            return;
        }
    }
}

}  // namespace ardevo::transfer
