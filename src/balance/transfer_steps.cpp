#include "balance/transfer_steps.h"

namespace ardevo::transfer {

OpenPortScope::OpenPortScope(CSettings& settings) : m_port(settings.SerialPort) {
    settings.OpenWithSettings();
}

OpenPortScope::~OpenPortScope() {
    m_port.Close();
}

Pause::Pause(CSettings& settings)
    : m_clock(settings.GetClock()), m_idle(settings.SerialPort.GetIdleHook()) {}

void Pause::For(std::uint32_t ms) {
    if (ms >= kIdleIntervalMs) {
        SleepWithIdle(m_clock, ms, m_idle);
        m_sinceIdle = 0;
        return;
    }
    m_clock.Sleep(ms);
    m_sinceIdle += ms;
    if (m_sinceIdle >= kIdleIntervalMs) {
        m_sinceIdle = 0;
        if (m_idle) {
            m_idle();
        }
    }
}

void ShowPrintKeyPrompt(CSettings& settings, TextId text) {
    MessageBoxes* boxes = settings.GetMessageBoxes();
    if (boxes == nullptr) {
        return;
    }
    BoxRequest request;
    request.owned = false;
    request.caption = "ZOLM PLQ-07";
    request.text = GetTextUtf8(text);
    request.icon = BoxIcon::Warning;
    request.buttons = BoxButtons::Ok;
    boxes->Show(request);
}

void NoData() {
    throw TextId{110};
}

void CheckWrite(std::uint32_t writeResult) {
    if (writeResult == kErrorTimeout) {
        throw kTextLineHeld;
    }
}

void DiscardInput(CSerialPort& port) {
    // Bounded, so a balance that never stops talking cannot keep the command from going out.
    constexpr int kMaxChunks = 64;
    char buffer[1024];
    for (int i = 0; i < kMaxChunks; ++i) {
        std::uint32_t got = 0;
        if (port.Read(buffer, sizeof buffer, &got) != 0 || got == 0) {
            return;
        }
    }
}

}  // namespace ardevo::transfer
