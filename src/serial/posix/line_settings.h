#pragma once
// Speed, character size, parity and stop bits of a terminal in one termios2 write, so any speed
// (14400, 56000, 31250, ...) can be set. Kept apart: <asm/termbits.h> clashes with <termios.h>.

#include <cstdint>

namespace ardevo::serialio {

// Puts the line in raw mode with the given parameters; 0 or errno. On failure the line keeps
// what it had. Parity codes 0..4 (none, odd, even, mark, space), stop-bit codes 0..2.
int ApplyLineSettings(int fd, std::int32_t baudrate, std::int32_t databits, std::int32_t parity,
                      std::int32_t stopbits);

}  // namespace ardevo::serialio
