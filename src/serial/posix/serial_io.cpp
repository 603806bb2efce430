// The serial platform layer over termios, ioctl, flock and poll.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "serial/platform.h"
#include "serial/port_names.h"
#include "serial/posix/device_list.h"
#include "serial/posix/device_users.h"
#include "serial/posix/errors.h"
#include "serial/posix/line_settings.h"
#include "serial/posix/saved_lines.h"
#include "serial/serial_port.h"

namespace ardevo::serialio {
namespace {

int Fd(Handle handle) {
    return static_cast<int>(handle);
}

OpenFailure FailureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return OpenFailure::NotFound;
        case EBUSY:
        case EWOULDBLOCK:
            return OpenFailure::Held;
        case EACCES:
        case EPERM:
            return OpenFailure::PermissionDenied;
        case ENOTTY:
            return OpenFailure::NotATerminal;
        default:
            return OpenFailure::Other;
    }
}

std::uint32_t CodeOf(OpenFailure failure, int error) {
    switch (failure) {
        case OpenFailure::NotFound:
            return kErrorFileNotFound;
        case OpenFailure::Held:
            return kErrorAccessDenied;
        default:
            return ErrnoCode(error);
    }
}

// Why an open was refused: errno, and a finer kind where errno alone would mislead.
struct Refusal {
    int error = 0;
    OpenFailure failure = OpenFailure::None;
};

Refusal Refuse(int error) {
    return {error, FailureOf(error)};
}

// Only a terminal may be opened: a hand-edited setting must never make the program write
// header lines into a file or a FIFO.
bool IsTerminalNode(const struct stat& st) {
    return S_ISCHR(st.st_mode);
}

// The terminal that controls this process (tty_nr of /proc/self/stat), or 0 for none.
dev_t ControllingTerminal() {
    const std::vector<std::string> fields = ProcessStatFields("self");
    const unsigned long tty = fields.size() > 4 ? std::strtoul(fields[4].c_str(), nullptr, 10) : 0;
    if (tty == 0) {
        return 0;
    }
    return makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00));
}

// A person's or the system's terminal is no line to a balance: /dev/tty (5,0), /dev/console
// (5,1), the virtual consoles /dev/tty0 to /dev/tty63 (4,0..63) and this process's own
// terminal. Writing "I4" there and leaving it raw at 2400 baud would break the user's session.
bool IsConsole(dev_t device) {
    const unsigned deviceMajor = major(device);
    const unsigned deviceMinor = minor(device);
    if ((deviceMajor == 5 && deviceMinor <= 1) || (deviceMajor == 4 && deviceMinor < 64)) {
        return true;
    }
    const dev_t own = ControllingTerminal();
    return own != 0 && own == device;
}

Refusal CheckNode(const struct stat& st) {
    if (!IsTerminalNode(st)) {
        return Refuse(ENOTTY);
    }
    if (IsConsole(st.st_rdev)) {
        return {EPERM, OpenFailure::Console};
    }
    return {};
}

// Held means held by anyone. TIOCEXCL keeps later opens out but lets root through, so the flock
// and a look at the exclusive flag catch the rest: a root holder, a second open in this
// process or under a symlinked name, a program that only flocks. /proc adds programs that took
// no lock at all, and tells a flag left behind by a killed process from one in force.
int TakeExclusive(int fd, const std::string& path, HolderCensus* census) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EINTR ? EWOULDBLOCK : errno;
    }
    // Only this platform's maps make censuses, so the one passed is this platform's kind.
    const DeviceUsers users =
        census != nullptr ? static_cast<ProcHolderCensus*>(census)->Users(Canonical(path), fd)
                          : FindDeviceUsers(Canonical(path), fd);
    if (!users.others.empty()) {
        return EBUSY;
    }
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        const bool stale = users.complete && !users.ownOrAncestor;
        if (!stale) {
            return EBUSY;
        }
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        return errno;
    }
    return 0;
}

Refusal OpenDevice(const std::string& path, int& fdOut, HolderCensus* census) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return Refuse(errno);
    }
    if (const Refusal refusal = CheckNode(st); refusal.error != 0) {
        return refusal;
    }
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Refuse(errno);
    }
    // The node may have changed between the look and the open.
    Refusal refusal;
    if (fstat(fd, &st) != 0 || !isatty(fd)) {
        refusal = Refuse(ENOTTY);
    } else if (refusal = CheckNode(st); refusal.error == 0) {
        if (const int error = TakeExclusive(fd, path, census); error != 0) {
            refusal = Refuse(error);
        }
    }
    if (refusal.error != 0) {
        close(fd);  // closing drops the flock; TIOCEXCL was not set by us
        return refusal;
    }
    fdOut = fd;
    return {};
}

int GetAttributes(int fd, termios& t) {
    return tcgetattr(fd, &t) == 0 ? 0 : errno;
}

std::uint32_t PutAttributes(int fd, const termios& t) {
    return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : ErrnoCode(errno);
}

// Lines without modem control (a pseudo-terminal) refuse these ioctls; that is no failure.
void SetModemLines(int fd, int lines, bool on) {
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &lines);
}

}  // namespace

std::uint32_t OpenPort(const std::string& path, Handle& handle, OpenFailure& failure,
                       HolderCensus* census) {
    handle = kNoHandle;
    failure = OpenFailure::None;
    int fd = -1;
    const Refusal refusal = path.empty() ? Refuse(ENOENT) : OpenDevice(path, fd, census);
    if (refusal.error != 0) {
        failure = refusal.failure;
        return CodeOf(failure, refusal.error);
    }
    handle = fd;
    return 0;
}

std::uint32_t SaveLine(Handle handle) {
    termios t{};
    if (handle == kNoHandle || GetAttributes(Fd(handle), t) != 0) {
        return 0;  // nothing to put back
    }
    return RememberLine(Fd(handle), t) ? 0 : kErrorTooManyOpenFiles;
}

void ClosePort(Handle handle) {
    if (handle == kNoHandle) {
        return;
    }
    const int fd = Fd(handle);
    // Before the old settings come back: output a handshake held (CTS down, XOFF) would go out
    // under them, and close would wait out the driver's closing wait for it.
    DiscardQueuedOutput(fd);
    RestoreLine(fd);
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    close(fd);
}

void ReleaseAllPorts() {
    ReleaseRemembered();
}

void DiscardOutput(Handle handle) {
    if (handle != kNoHandle) {
        DiscardQueuedOutput(Fd(handle));
    }
}

// A pulled adapter's tty is hung up: every ioctl on it then fails with EIO. A pseudo-terminal
// (Unix98 slaves, majors 136 to 143) is hung up too when the program on its master side ends,
// yet no device has gone: that is a balance gone quiet, and reads as silence.
bool DeviceVanished(Handle handle, std::uint32_t) {
    if (handle == kNoHandle) {
        return false;
    }
    termios t{};
    if (tcgetattr(Fd(handle), &t) == 0) {
        return false;
    }
    if (errno != EIO && errno != ENODEV && errno != ENXIO) {
        return false;
    }
    struct stat st {};
    const unsigned deviceMajor = fstat(Fd(handle), &st) == 0 ? major(st.st_rdev) : 0;
    return deviceMajor < 136 || deviceMajor > 143;
}

std::uint32_t SetupQueues(Handle, std::uint32_t, std::uint32_t) {
    // A Linux tty sizes its buffers itself; there is nothing to ask for.
    return 0;
}

void ApplyDefaultConfig(const std::string&, Handle handle) {
    // Linux keeps no per-port default; what a previous user left (echo, canonical input, CR/LF
    // translation) would corrupt the exchange, so the line is made raw and keeps its framing.
    termios t{};
    if (GetAttributes(Fd(handle), t) != 0) {
        return;
    }
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CLOCAL | CREAD;
    tcsetattr(Fd(handle), TCSANOW, &t);
    // What arrived before the port was opened belongs to nobody. Only here, not in OpenPort:
    // a probe must not eat the input of a port that someone else reads without a lock.
    tcflush(Fd(handle), TCIFLUSH);
}

std::uint32_t SetLine(Handle handle, std::int32_t baudrate, std::int32_t databits,
                      std::int32_t parity, std::int32_t stopbits) {
    const int error = ApplyLineSettings(Fd(handle), baudrate, databits, parity, stopbits);
    return error == 0 ? 0 : ErrnoCode(error);
}

std::uint32_t SetHandshake(Handle handle, std::int32_t mode) {
    const int fd = Fd(handle);
    termios t{};
    if (const int error = GetAttributes(fd, t); error != 0) {
        return ErrnoCode(error);
    }
    if (mode < 0 || mode > 2) {
        return kEInvalidArg;
    }
    t.c_cflag &= ~CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == 1) {
        // RTS/CTS only: Linux has no DTR/DSR flow control, so DTR is simply held on.
        t.c_cflag |= CRTSCTS;
    } else if (mode == 2) {
        t.c_iflag |= IXON | IXOFF;
    }
    if (const std::uint32_t code = PutAttributes(fd, t); code != 0) {
        return code;
    }
    // Without hardware handshake DTR and RTS are dropped, as the balance expects them.
    SetModemLines(fd, TIOCM_DTR | TIOCM_RTS, mode == 1);
    return 0;
}

std::uint32_t SetReadTimeouts(Handle handle, std::int32_t mode) {
    const int fd = Fd(handle);
    termios t{};
    if (const int error = GetAttributes(fd, t); error != 0) {
        return ErrnoCode(error);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        return ErrnoCode(errno);
    }
    if (mode != 0 && mode != 1) {
        return kEInvalidArg;
    }
    // Mode 0: a read returns at once with what is there. Mode 1: a read blocks, and ReadBytes
    // goes on until the whole count has come.
    t.c_cc[VMIN] = mode == 0 ? 0 : 1;
    t.c_cc[VTIME] = 0;
    if (const std::uint32_t code = PutAttributes(fd, t); code != 0) {
        return code;
    }
    const int wanted = mode == 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(fd, F_SETFL, wanted) != 0) {
        return ErrnoCode(errno);
    }
    return 0;
}

std::uint32_t WriteBytes(Handle handle, const void* bytes, std::uint32_t length,
                         std::uint32_t& count) {
    const int fd = Fd(handle);
    const auto* p = static_cast<const unsigned char*>(bytes);
    count = 0;
    while (count < length) {
        const ssize_t n = write(fd, p + count, length - count);
        if (n > 0) {
            count += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return 0;  // the driver takes no more now; the caller waits, within its bound
        }
        return n == 0 ? kErrorIoDevice : ErrnoCode(errno);
    }
    return 0;
}

// In mode 0 (non-blocking) the first read that finds nothing ends the loop; in mode 1 each
// read blocks until bytes come, so the loop gathers the whole count. No need to ask which.
std::uint32_t ReadBytes(Handle handle, void* buffer, std::uint32_t length, std::uint32_t& count) {
    const int fd = Fd(handle);
    auto* p = static_cast<unsigned char*>(buffer);
    count = 0;
    while (count < length) {
        const ssize_t n = read(fd, p + count, length - count);
        if (n > 0) {
            count += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 && DeviceVanished(handle, 0)) {
            return ErrnoCode(EIO);  // a hung-up tty reads as an endless end of file
        }
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            break;  // nothing there: a read that moved `count` bytes
        }
        return ErrnoCode(errno);
    }
    return 0;
}

// tcdrain waits without end while the other side holds the line (XOFF, CTS), so the output
// queue is watched with a bound first; tcdrain then only waits for the last character.
bool Drain(Handle handle, std::uint32_t boundMs) {
    if (handle == kNoHandle) {
        return false;
    }
    const int fd = Fd(handle);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    int queued = 0;
    while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        poll(nullptr, 0, 1);
    }
    while (tcdrain(fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

Deadline DeadlineIn(std::uint32_t ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

int MsUntil(Deadline deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 0x7fffffff));
}

// One poll for `pfd`'s events, taken up again after a signal with the time that is left.
int PollUntil(pollfd& pfd, Deadline deadline) {
    int n = 0;
    do {
        n = poll(&pfd, 1, MsUntil(deadline));
    } while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

bool WaitWritable(Handle handle, std::uint32_t ms) {
    pollfd pfd{handle == kNoHandle ? -1 : Fd(handle), POLLOUT, 0};
    const int n = PollUntil(pfd, DeadlineIn(ms));
    return n > 0 && (pfd.revents & POLLOUT) != 0;
}

bool WaitReadable(Handle handle, std::uint32_t ms) {
    pollfd pfd{handle == kNoHandle ? -1 : Fd(handle), POLLIN, 0};
    const Deadline deadline = DeadlineIn(ms);
    const int n = PollUntil(pfd, deadline);
    if (n > 0 && (pfd.revents & (POLLIN | POLLHUP)) == POLLIN) {
        return true;
    }
    if (n > 0 && (pfd.revents & POLLHUP) != 0) {
        int queued = 0;
        if (ioctl(pfd.fd, FIONREAD, &queued) == 0 && queued > 0) {
            return true;
        }
        // A device that has gone: the next read says so at once.
        if (DeviceVanished(handle, 0)) {
            return true;
        }
    }
    if (n > 0) {
        // A hung-up line reports itself at once and forever; waiting out the time keeps a
        // reader that treats it as silence from spinning.
        while (poll(nullptr, 0, MsUntil(deadline)) < 0 && errno == EINTR) {
        }
    }
    return false;
}

}  // namespace ardevo::serialio
