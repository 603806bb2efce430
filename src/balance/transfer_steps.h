#pragma once
// What both header protocols do around the bytes: keep the port closed on every way out,
// pause on the transfer's clock while the window keeps painting, and show the print-key prompts.

#include <cstdint>

#include "app/texts.h"
#include "balance/transfer.h"

namespace ardevo::transfer {

// Closes the transfer's port when the operation ends, by return or by throw, so the port is
// closed before any caller sees the failure.
class OpenPortScope {
public:
    explicit OpenPortScope(const Transfer& transfer);  // opens; TextId 105..107 pass through
    ~OpenPortScope();
    OpenPortScope(const OpenPortScope&) = delete;
    OpenPortScope& operator=(const OpenPortScope&) = delete;

private:
    CSerialPort& m_port;
};

// Sleeps on the transfer's clock, running the port's idle hook at most every kIdleIntervalMs
// of that clock's time, however the pauses are cut.
class Pause {
public:
    explicit Pause(const Transfer& transfer);
    void For(std::uint32_t ms);

private:
    Clock& m_clock;
    IdleThrottle m_idle;
};

// Shows a print-key prompt (109 or 111): no owner, its own caption, warning icon, OK.
// Without message boxes set there is nobody to ask and the transfer goes on.
void ShowPrintKeyPrompt(const Transfer& transfer, TextId text);

[[noreturn]] void NoData();

// Fails the transfer with kFailPortOpen when the port's device has gone (the port then says
// why, as after a failed open), with kFailLineHeld when `writeResult` says the line was held;
// other write failures show as a missing answer, as silence does.
void CheckWrite(const CSerialPort& port, std::uint32_t writeResult);

// Waits, within the write bound, until the driver has sent what it took: a UART takes a
// command into its buffer and holds it there while CTS is down or XOFF stands, which no write
// shows. Fails as CheckWrite does.
void CheckSent(CSerialPort& port);

// Fails the transfer with kFailPortOpen when the port's device has gone.
void CheckPresent(const CSerialPort& port);

// Drops what the balance sent before the next command: an unsolicited line, or an answer that
// came after its wait, must not be taken for that command's answer.
void DiscardInput(CSerialPort& port);

}  // namespace ardevo::transfer
