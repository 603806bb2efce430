/*
 * Carries out exclusive, synchronous byte I/O on one serial port through the platform calls in
 * `ardevo::serialio`. Opening resolves the name, takes the device, remembers its settings and only
 * then changes them; closing undoes this in reverse. Reads and writes share one transfer routine
 * that records the error, notices a vanished device and reports the moved bytes to the tap. Waits
 * are bounded by times derived from the last accepted baud rate, or by the caller's time-out. The
 * held and gone flags, set by transfers and flushes, decide whether closing still tries to send
 * what is queued.
 */
#include "serial/serial_port.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace io = ardevo::serialio;

namespace ardevo {

std::uint32_t WriteBoundMs(std::uint32_t length, std::int32_t baudrate) {
    constexpr std::uint64_t kSlowestBaud = 110;
    const std::uint64_t baud = baudrate > 0 ? static_cast<std::uint64_t>(baudrate) : kSlowestBaud;
    // The product is formed in 64 bits, as a 32-bit length times 20000 would overflow 32. At 2400
    // baud 1000 bytes give 20000000 / 2400 + 1 = 8334 ms; 100 bytes give 834 ms, which the floor
    // lifts to 3000.
    const std::uint64_t ms = std::uint64_t{length} * 2 * 10 * 1000 / baud + 1;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(ms, kWriteFloorMs, 0x7fffffff));
}

}  // namespace ardevo

namespace {

// Without a map a temporary one serves for this single lookup; the name comes back as a string of
// its own, so it outlives that map.
std::string Resolve(ardevo::PortMap* ports, const std::string& portName) {
    return ports != nullptr ? ports->ResolvePortDevice(portName)
                            : ardevo::MakePortMap(nullptr)->ResolvePortDevice(portName);
}

}  // namespace

// A virtual call in a destructor runs this class's Close, not a derived override. A port still
// open here reports to the tap and reads the clock, so both must outlive it.
CSerialPort::~CSerialPort() {
    Close();
}

// Also takes 0, so a caller can record the outcome of a platform call and test it in one
// expression.
std::uint32_t CSerialPort::Fail(std::uint32_t code) {
    LastError = code;
    return LastError;
}

std::uint32_t CSerialPort::Open(const std::string& portName, std::uint32_t receiveQueue,
                                std::uint32_t transmitQueue) {
    const std::uint32_t result = OpenSteps(portName, receiveQueue, transmitQueue);
    // The tap hears failed opens too. When a step after the device was taken fails, the port is
    // closed first, so Closed arrives before Opened with the error.
    if (m_tap != nullptr) {
        m_tap->Opened(m_clock->TickCount(), portName, result);
    }
    return result;
}

std::uint32_t CSerialPort::OpenSteps(const std::string& portName, std::uint32_t receiveQueue,
                                     std::uint32_t transmitQueue) {
    LastError = 0;
    if (IsOpen()) {
        return Fail(ardevo::kErrorAlreadyInitialized);
    }
    io::Handle opened = io::kNoHandle;
    m_openFailure = io::OpenFailure::None;
    io::HolderCensus* holders = m_ports != nullptr ? m_ports->Holders() : nullptr;
    if (const std::uint32_t code =
            io::OpenPort(Resolve(m_ports, portName), opened, m_openFailure, holders);
        code != 0) {
        return Fail(code);
    }
    // Set before the remaining steps, because they and the cleanup in FailOpen all work on the
    // member. The flags below belong to the previous connection and must not steer this one.
    Handle = opened;
    m_unflushed = 0;
    m_held = false;
    m_gone = false;
    m_readMode = -1;
    // Before anything is changed, so Close can put it all back; a line that could not be put
    // back (and, after a signal, not released) is not used.
    if (const std::uint32_t code = io::SaveLine(Handle); code != 0) {
        return FailOpen(code);
    }
    if (receiveQueue != 0 || transmitQueue != 0) {
        if (const std::uint32_t code = io::SetupQueues(Handle, receiveQueue, transmitQueue);
            code != 0) {
            return FailOpen(code);
        }
    }
    // Mode 0 makes reads return at once with what is there, which ReadLine depends on for its
    // time-out.
    if (const std::uint32_t code = SetReadTimeouts(0); code != 0) {
        return FailOpen(code);
    }
    io::ApplyDefaultConfig(portName, Handle);
    return LastError;
}

std::uint32_t CSerialPort::FailOpen(std::uint32_t code) {
    Close();
    // The platform reported no failure, since the device itself did open; Other keeps
    // LastOpenFailure from saying None after a failed Open.
    m_openFailure = io::OpenFailure::Other;
    return Fail(code);
}

std::uint32_t CSerialPort::Close() {
    if (IsOpen()) {
        // What a healthy line has not sent yet goes out first, within the write bound; what a
        // held line did not take is of no use now, and ClosePort drops it before the old
        // settings come back.
        if (!m_held && !m_gone && m_unflushed > 0) {
            Flush();
        }
        io::ClosePort(Handle);
        // Cleared at once, so a second Close, such as the destructor's, cannot close a descriptor
        // number that has since been given to something else.
        Handle = io::kNoHandle;
        if (m_tap != nullptr) {
            m_tap->Closed(m_clock->TickCount());
        }
    }
    return 0;
}

std::uint32_t CSerialPort::SetLine(std::int32_t baudrate, std::int32_t databits,
                                   std::int32_t parity, std::int32_t stopbits) {
    LastError = 0;
    if (!IsOpen()) {
        return Fail(ardevo::kErrorInvalidHandle);
    }
    // The speed is kept only when the line accepted it, so the write bounds and the CR grace
    // follow the rate really in force.
    if (Fail(io::SetLine(Handle, baudrate, databits, parity, stopbits)) == 0) {
        m_baudrate = baudrate;
    }
    if (m_tap != nullptr) {
        m_tap->LineSet(m_clock->TickCount(), baudrate, databits, parity, stopbits, LastError);
    }
    return LastError;
}

std::uint32_t CSerialPort::SetHandshake(std::int32_t mode) {
    LastError = 0;
    if (!IsOpen()) {
        return Fail(ardevo::kErrorInvalidHandle);
    }
    Fail(io::SetHandshake(Handle, mode));
    if (m_tap != nullptr) {
        m_tap->HandshakeSet(m_clock->TickCount(), mode, LastError);
    }
    return LastError;
}

std::uint32_t CSerialPort::SetReadTimeouts(std::int32_t mode) {
    LastError = 0;
    if (!IsOpen()) {
        return Fail(ardevo::kErrorInvalidHandle);
    }
    // A failed call may have changed the line settings but not the descriptor flags, so the mode
    // counts as unknown and ReadLine sets it afresh.
    m_readMode = Fail(io::SetReadTimeouts(Handle, mode)) == 0 ? mode : -1;
    return LastError;
}

std::uint32_t CSerialPort::WriteTextPaced(const char* text, std::uint32_t* countOut,
                                          std::uint32_t pauseMs, std::uint32_t chunkSize) {
    return WritePaced(text, static_cast<std::uint32_t>(std::strlen(text)), countOut, pauseMs,
                      chunkSize);
}

std::uint32_t CSerialPort::WritePaced(const void* bytes, std::uint32_t length,
                                      std::uint32_t* countOut, std::uint32_t pauseMs,
                                      std::uint32_t chunkSize) {
    LastError = 0;
    std::uint32_t total = 0;
    // The caller's counter is updated after each chunk, so it holds the bytes moved so far even
    // when a time-out ends the loop early.
    std::uint32_t& written = countOut != nullptr ? *countOut : total;
    written = 0;
    if (length == 0) {
        return 0;
    }
    // A chunk size of 0 would never move on through the bytes.
    if (chunkSize == 0) {
        return Fail(ardevo::kEInvalidArg);
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    ardevo::Clock& clock = *m_clock;
    ardevo::IdleThrottle idle(clock, m_idle);
    // A 64-bit offset cannot wrap near the top of the 32-bit length. Ten bytes in chunks of 4 go
    // out as 4, 4 and 2, at offsets 0, 4 and 8.
    for (std::uint64_t offset = 0; offset < length; offset += chunkSize) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSize, length - offset));
        std::uint32_t moved = 0;
        Write(p + offset, n, &moved);
        written += moved;
        const std::uint32_t passResult = LastError;
        // A held line would hold every further pass for a whole bound too.
        if (passResult == ardevo::kErrorTimeout) {
            return LastError;
        }
        // Waits for the driver to send the chunk, so the pause falls on the line itself and not
        // merely between two hand-overs to the driver.
        Flush();
        clock.Sleep(pauseMs);
        // The idle hook may let a window handler run, which may touch this port's LastError.
        idle.Poll();
        LastError = passResult;
    }
    return LastError;
}

std::uint32_t CSerialPort::WriteText(const char* text, std::uint32_t* countOut) {
    return Write(text, static_cast<std::uint32_t>(std::strlen(text)), countOut);
}

// Write and Read are one synchronous transfer in either direction.
template <typename Buffer, typename PlatformCall>
std::uint32_t CSerialPort::Move(Buffer buffer, std::uint32_t length, std::uint32_t* countOut,
                                PlatformCall call) {
    LastError = 0;
    std::uint32_t internal = 0;
    std::uint32_t& count = countOut != nullptr ? *countOut : internal;
    count = 0;
    if (!IsOpen()) {
        return Fail(ardevo::kErrorInvalidHandle);
    }
    // `count` is filled in by reference and may be above 0 even when the call fails, so the tap
    // below still hears of a partial transfer.
    Fail(call(Handle, buffer, length, count));
    if (LastError != 0) {
        CheckGone(LastError);
    }
    if (m_tap != nullptr && count > 0) {
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        // The buffer's constness gives the direction: Write passes const bytes, Read a writable
        // buffer.
        if constexpr (std::is_const_v<std::remove_pointer_t<Buffer>>) {
            m_tap->Sent(m_clock->TickCount(), bytes, count);
        } else {
            m_tap->Received(m_clock->TickCount(), bytes, count);
        }
    }
    return LastError;
}

// Synchronous, but bounded: a balance that sends XOFF and never XON must not hold the program.
std::uint32_t CSerialPort::Write(const void* bytes, std::uint32_t length, std::uint32_t* countOut) {
    ardevo::Clock& clock = *m_clock;
    const std::uint32_t bound = ardevo::WriteBoundMs(length, m_baudrate);
    const std::uint32_t start = clock.TickCount();
    const auto* p = static_cast<const unsigned char*>(bytes);
    return Move(
        p, length, countOut,
        [&](io::Handle handle, const unsigned char* data, std::uint32_t n, std::uint32_t& count) {
            for (;;) {
                // WriteBytes resets its counter on each call, so every pass needs its own, added
                // to the total. Code 0 with a short count means the driver is full for now.
                std::uint32_t moved = 0;
                const std::uint32_t code = io::WriteBytes(handle, data + count, n - count, moved);
                count += moved;
                m_unflushed += moved;
                if (code != 0 || count == n) {
                    return code;
                }
                // Unsigned subtraction stays right when the tick count wraps: from 0xfffffff0 to
                // 0x10 is 0x20, or 32 ms.
                const std::uint32_t elapsed = clock.TickCount() - start;
                if (elapsed > bound) {
                    m_held = true;
                    return ardevo::kErrorTimeout;
                }
                // One millisecond more than is left, so a wait that runs its full time ends past
                // the bound: with 2990 of 3000 ms gone it waits 11, and the next pass sees 3001.
                clock.WaitForInput(bound - elapsed + 1, [handle](std::uint32_t t) {
                    return io::WaitWritable(handle, t);
                });
            }
        });
}

std::uint32_t CSerialPort::Read(void* buffer, std::uint32_t length, std::uint32_t* countOut) {
    return Move(buffer, length, countOut, io::ReadBytes);
}

bool CSerialPort::Flush() {
    const std::uint32_t bound = ardevo::WriteBoundMs(m_unflushed, m_baudrate);
    // Cleared whatever the outcome, but only after the bound was taken from it; the next flush is
    // timed by newer bytes alone.
    m_unflushed = 0;
    if (!IsOpen()) {
        return false;
    }
    const bool drained = io::Drain(Handle, bound);
    // Asked before the line is marked held, since a drain also fails when the device has gone.
    // Once set, the held mark stays until the next Open.
    if (!drained && CheckGone(0)) {
        return false;
    }
    m_held = m_held || !drained;
    return drained;
}

bool CSerialPort::CheckGone(std::uint32_t code) {
    if (!m_gone && io::DeviceVanished(Handle, code)) {
        m_gone = true;
        m_openFailure = io::OpenFailure::NotFound;
    }
    return m_gone;
}

// One byte per read, so the first line feed ends the line and what follows it stays queued.
// Between bytes the wait sleeps in poll() until input comes, the time is up or the idle hook
// is due; a line longer than MaxLineLength() keeps its start and drops the rest.
bool CSerialPort::ReadLine(std::string& line, std::uint32_t timeoutMs) {
    return ReadLine(line, timeoutMs, nullptr);
}

std::uint32_t CSerialPort::CrGraceMs() const {
    // Ten bits a character; before any SetLine the slowest speed a balance offers.
    const std::uint32_t baud = m_baudrate > 0 ? static_cast<std::uint32_t>(m_baudrate) : 110u;
    // Four characters of ten bits, in milliseconds: 33 at 1200 baud and 363 at 110, while 2400
    // gives 16 and is raised to the floor of 30.
    return std::max(kCrGraceFloorMs, 4u * 10000u / baud);
}

bool CSerialPort::ReadLine(std::string& line, std::uint32_t timeoutMs, LineComplete complete) {
    line.clear();
    ardevo::Clock& clock = *m_clock;
    const std::uint32_t start = clock.TickCount();
    ardevo::IdleThrottle idle(clock, m_idle);
    // In a blocking mode the one-byte read below could outlast the time-out.
    if (m_readMode != 0) {
        SetReadTimeouts(0);
    }
    bool lineFeed = false;
    bool crWaiting = false;  // a whole line ended in CR; its line feed may not come
    std::uint32_t crAt = 0;
    for (;;) {
        unsigned char byte = 0;
        std::uint32_t got = 0;
        const bool arrived = Read(&byte, 1, &got) == 0 && got == 1;
        if (m_gone) {
            return false;
        }
        if (arrived) {
            // Only the storing stops at the limit. The line feed is recognised from the byte
            // itself, so an overlong line still ends where it should.
            if (line.size() < m_maxLineLength) {
                line.push_back(static_cast<char>(byte));
            }
            lineFeed = byte == '\n';
            // Judged anew for every byte, so a CR followed by anything else stops waiting and
            // stays as part of the line.
            crWaiting = byte == '\r' && complete != nullptr && complete(line);
            crAt = clock.TickCount();
        }
        const std::uint32_t elapsed = clock.TickCount() - start;
        // Tested before the line feed, so a line completed too late still counts as timed out.
        // Past this point `timeoutMs - elapsed` cannot wrap below zero.
        if (elapsed > timeoutMs) {
            return false;
        }
        if (lineFeed) {
            return true;
        }
        const std::uint32_t grace = CrGraceMs();
        const std::uint32_t sinceCr = clock.TickCount() - crAt;
        if (crWaiting && sinceCr >= grace) {
            return true;
        }
        idle.Poll();
        // After a byte the loop reads again without waiting, as more may be queued. With a CR
        // pending, the wait is cut to the rest of its grace: 12 of 30 ms gone leaves 18.
        if (!arrived) {
            const std::uint32_t left = timeoutMs - elapsed;
            WaitForByte(crWaiting ? std::min(left, grace - sinceCr) : left, idle);
        }
    }
}

void CSerialPort::WaitForByte(std::uint32_t untilTimeoutMs, const ardevo::IdleThrottle& idle) {
    // One past the time-out, so the next pass sees it as passed.
    std::uint64_t wait = static_cast<std::uint64_t>(untilTimeoutMs) + 1;
    // Waking when the idle hook is due lets the caller's loop run it in the middle of a long wait.
    if (idle.Active()) {
        wait = std::min<std::uint64_t>(wait, idle.UntilDue());
    }
    const auto ms = static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, 0xffffffffu));
    const io::Handle handle = Handle;
    m_clock->WaitForInput(ms, [handle](std::uint32_t t) { return io::WaitReadable(handle, t); });
}

int CSerialPort::Probe(const std::string& portName) {
    return Probe(portName, *ardevo::MakePortMap(nullptr));
}

// Opens and closes through the platform layer alone, without SaveLine or any settings call, so the
// line keeps the settings it had.
int CSerialPort::Probe(const std::string& portName, ardevo::PortMap& ports) {
    io::Handle handle = io::kNoHandle;
    io::OpenFailure failure = io::OpenFailure::None;
    if (io::OpenPort(ports.ResolvePortDevice(portName), handle, failure, ports.Holders()) == 0) {
        io::ClosePort(handle);
        return ardevo::kProbeFree;
    }
    switch (failure) {
        case io::OpenFailure::NotFound:
            return ardevo::kProbeMissing;
        case io::OpenFailure::Held:
        // A port this user may not open is reported as in use; a console or a node that is no
        // terminal falls to the default.
        case io::OpenFailure::PermissionDenied:
            return ardevo::kProbeInUse;
        default:
            return ardevo::kProbeOther;
    }
}
