#include "serial/posix/saved_lines.h"

#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

#include "serial/port_names.h"

namespace ardevo::serialio {
namespace {

// A slot is free (-1), being filled (-2) or holds a descriptor whose settings are complete.
constexpr int kFree = -1;
constexpr int kFilling = -2;
constexpr int kSlots = kLastComNumber;

struct Slot {
    std::atomic<int> fd{kFree};
    termios saved{};
};

// Process-wide on purpose: a signal handler has nothing else to reach the open ports by.
Slot g_slots[kSlots];

}  // namespace

bool RememberLine(int fd, const termios& saved) {
    for (Slot& slot : g_slots) {
        int expected = kFree;
        if (slot.fd.compare_exchange_strong(expected, kFilling)) {
            slot.saved = saved;
            slot.fd.store(fd);
            return true;
        }
    }
    return false;
}

void RestoreLine(int fd) {
    for (Slot& slot : g_slots) {
        int expected = fd;
        if (fd >= 0 && slot.fd.compare_exchange_strong(expected, kFilling)) {
            tcsetattr(fd, TCSANOW, &slot.saved);
            slot.fd.store(kFree);
            return;
        }
    }
}

void DiscardQueuedOutput(int fd) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued > 0) {
        tcflush(fd, TCOFLUSH);
    }
}

void ReleaseRemembered() {
    for (Slot& slot : g_slots) {
        const int fd = slot.fd.exchange(kFilling);
        if (fd >= 0) {
            // The process is ending: output still queued would only make close wait for it.
            DiscardQueuedOutput(fd);
            tcsetattr(fd, TCSANOW, &slot.saved);
            ioctl(fd, TIOCNXCL);
            flock(fd, LOCK_UN);
            close(fd);
            slot.fd.store(kFree);
        } else {
            slot.fd.store(fd);
        }
    }
}

}  // namespace ardevo::serialio
