#pragma once
// The platform layer under CSerialPort: one implementation per platform (serial/posix,
// serial/win32), chosen in CMake. Each call mirrors one step of CSerialPort and returns 0 or
// the platform's error code (errno on Linux, GetLastError on Windows), except where noted.

#include <cstdint>
#include <memory>
#include <string>

namespace ardevo::serialio {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// NotATerminal: the name means something that is no serial line (a file, a folder, a FIFO, a
// device that is no terminal). Console: a terminal that belongs to a person or to the system
// (the controlling terminal, /dev/tty, /dev/console, a virtual console).
enum class OpenFailure { None, NotFound, Held, PermissionDenied, NotATerminal, Console, Other };

// Who else has devices open, looked up once and then kept for a run (a command, a batch, one
// press of a button), so that all the opens of a run pay for one look. Outside a run every
// open looks for itself. Safe to share between the threads of a batch. Where the system itself
// gives a port to one holder only (Windows), it holds nothing.
class HolderCensus {
public:
    virtual ~HolderCensus() = default;
    // Runs may nest; the look is kept until the outermost one ends.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
};
std::unique_ptr<HolderCensus> MakeHolderCensus();

// One run of a census for as long as it lives; a null census is no run.
class HolderRun {
public:
    explicit HolderRun(HolderCensus* census) : m_census(census) {
        if (m_census != nullptr) {
            m_census->BeginRun();
        }
    }
    ~HolderRun() {
        if (m_census != nullptr) {
            m_census->EndRun();
        }
    }
    HolderRun(const HolderRun&) = delete;
    HolderRun& operator=(const HolderRun&) = delete;

private:
    HolderCensus* m_census;
};

// Opens the device a COM name resolved to (the port map's answer) for exclusive synchronous
// I/O. Errors: 2 when the device is "" or does not exist, 5 when another holder has it, the
// system's code otherwise. `census` is the run's look at other holders; none: a look of its own.
std::uint32_t OpenPort(const std::string& device, Handle& handle, OpenFailure& failure,
                       HolderCensus* census = nullptr);
// Remembers the line's settings as they are, so ClosePort can put them back: a port opened by
// mistake must leave the device as it found it. kErrorTooManyOpenFiles when no more lines can be
// remembered: the port must then not be used.
std::uint32_t SaveLine(Handle handle);
// Puts saved settings back, gives up exclusive use and closes.
void ClosePort(Handle handle);
// ClosePort for every port this process has open; safe to call from a signal handler.
void ReleaseAllPorts();
// Drops output the driver still holds, so closing a line the other side holds need not wait.
void DiscardOutput(Handle handle);
// True when the device behind an open handle has gone (a USB adapter pulled): the driver hung
// the line up or reports no device. `code` is the failure of the call that raised the
// question, 0 when there was none.
bool DeviceVanished(Handle handle, std::uint32_t code);
std::uint32_t SetupQueues(Handle handle, std::uint32_t receiveQueue, std::uint32_t transmitQueue);
// Applies the system's default configuration of the port; the outcome is ignored by callers.
void ApplyDefaultConfig(const std::string& portName, Handle handle);
std::uint32_t SetLine(Handle handle, std::int32_t baudrate, std::int32_t databits,
                      std::int32_t parity, std::int32_t stopbits);
// Reads the current state first; a mode outside 0..2 then gives E_INVALIDARG, nothing written.
std::uint32_t SetHandshake(Handle handle, std::int32_t mode);
std::uint32_t SetReadTimeouts(Handle handle, std::int32_t mode);
// Writes what the driver takes now; `count` may stay below `length` when the line is held
// (XOFF, CTS), after at most the driver's own write time-out. Waiting for more is the caller's.
std::uint32_t WriteBytes(Handle handle, const void* bytes, std::uint32_t length,
                         std::uint32_t& count);
std::uint32_t ReadBytes(Handle handle, void* buffer, std::uint32_t length, std::uint32_t& count);
// Returns true when everything written has left the driver, false when it had not after
// `boundMs` (a line held by the other side) or the driver cannot tell.
bool Drain(Handle handle, std::uint32_t boundMs);
// True when input is waiting, after at most `ms`.
bool WaitReadable(Handle handle, std::uint32_t ms);
// True when the driver would take more output, after at most `ms`.
bool WaitWritable(Handle handle, std::uint32_t ms);

}  // namespace ardevo::serialio
