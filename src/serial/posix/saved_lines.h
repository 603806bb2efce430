#pragma once
// The settings each open port's line had before this program touched it, so closing puts them
// back, also from a signal handler: a fixed table, no allocation, no locks.

#include <termios.h>

namespace ardevo::serialio {

// Remembers `saved` for descriptor `fd`; false when the table is full. The table holds one line
// a COM name, as many as a batch run opens at once; a port whose line could not be remembered
// would keep its settings and stay exclusive after a signal, so it is not used.
bool RememberLine(int fd, const termios& saved);
// Puts the line of `fd` back as remembered and forgets it; nothing when none was remembered.
void RestoreLine(int fd);
// Discards output the driver still holds for `fd` (a handshake kept it back), so it cannot go
// out later under other settings. A pseudo-terminal reports nothing held: what it took is
// already the other side's to read, and is left there. Async-signal-safe.
void DiscardQueuedOutput(int fd);
// Restores, releases and closes every remembered port. Only async-signal-safe calls.
void ReleaseRemembered();

}  // namespace ardevo::serialio
