#pragma once
// The settings each open port's line had before this program touched it, so closing puts them
// back, also from a signal handler: a fixed table, no allocation, no locks.

#include <termios.h>

namespace ardevo::serialio {

// Remembers `saved` for descriptor `fd`; false when the table is full (the line is then not
// restored, which is no reason to refuse the port).
bool RememberLine(int fd, const termios& saved);
// Puts the line of `fd` back as remembered and forgets it; nothing when none was remembered.
void RestoreLine(int fd);
// Restores, releases and closes every remembered port. Only async-signal-safe calls.
void ReleaseRemembered();

}  // namespace ardevo::serialio
