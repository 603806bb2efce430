#pragma once
// What the program set on its end of the pseudo-terminal, as far as a pty shows it: the speed
// and the flow control. Data bits and parity do not get through a pty (Linux keeps a pty at
// eight bits without parity), so they cannot be checked.

#include <cstdint>
#include <string>

#include "balance/models.h"

struct termios;

namespace ardevo::sim {

struct ObservedLine {
    std::int32_t baudrate = 0;   // 0 when the speed has no number we know
    std::int32_t handshake = 0;  // 0 off, 1 hardware (RTS/CTS), 2 software (XON/XOFF), -1 both
};

ObservedLine Observe(const termios& t);
bool Matches(const ObservedLine& seen, const LineSettings& expected);
std::string Describe(const ObservedLine& seen);

}  // namespace ardevo::sim
