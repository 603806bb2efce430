#pragma once
// What both header protocols do around the bytes: keep the port closed on every way out,
// pause on the settings' clock while the window keeps painting, and show the print-key prompts.

#include <cstdint>

#include "app/texts.h"
#include "settings/settings.h"

namespace ardevo::transfer {

// Closes the settings' port when the operation ends, by return or by throw, so the port is
// closed before any caller sees the failure.
class OpenPortScope {
public:
    explicit OpenPortScope(CSettings& settings);  // opens; TextId 105..107 pass through
    ~OpenPortScope();
    OpenPortScope(const OpenPortScope&) = delete;
    OpenPortScope& operator=(const OpenPortScope&) = delete;

private:
    CSerialPort& m_port;
};

// Sleeps on the settings' clock. Long pauses run the port's idle hook in slices; the many
// 10 ms polls of the echo wait run it once enough of them have passed.
class Pause {
public:
    explicit Pause(CSettings& settings);
    void For(std::uint32_t ms);

private:
    Clock& m_clock;
    const IdleHook& m_idle;
    std::uint32_t m_sinceIdle = 0;
};

// Shows a print-key prompt (109 or 111): no owner, its own caption, warning icon, OK.
// Without message boxes set there is nobody to ask and the transfer goes on.
void ShowPrintKeyPrompt(CSettings& settings, TextId text);

[[noreturn]] void NoData();

// The balance held the line (XOFF without XON, CTS down) and a write could not finish.
inline constexpr TextId kTextLineHeld = 3160;
// Fails the transfer with kTextLineHeld when `writeResult` says the line was held; other write
// failures show as a missing answer, as silence does.
void CheckWrite(std::uint32_t writeResult);

// Drops what the balance sent before the next command: an unsolicited line, or an answer that
// came after its wait, must not be taken for that command's answer.
void DiscardInput(CSerialPort& port);

}  // namespace ardevo::transfer
