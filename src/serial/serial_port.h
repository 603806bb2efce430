#pragma once
// CSerialPort: the one COM port to a balance, opened for exclusive synchronous byte I/O.
// Operations never throw: they return 0 or an error code and keep it in LastError.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "serial/clock.h"
#include "serial/platform.h"
#include "serial/port_map.h"
#include "serial/traffic_tap.h"

namespace ardevo {

inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorAlreadyInitialized = 1247;
inline constexpr std::uint32_t kEInvalidArg = 0x80070057u;
// ERROR_IO_DEVICE: a device I/O failure (errno EIO), kept apart from 5, "held by another".
inline constexpr std::uint32_t kErrorIoDevice = 1117;
// ERROR_TOO_MANY_OPEN_FILES: more ports open at once than this process can put back at close.
inline constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
// ERROR_TIMEOUT: a write the line did not take within its bound (held by XOFF or CTS).
inline constexpr std::uint32_t kErrorTimeout = 1460;

// The longest a write or a flush may wait for the line: two character times (ten bits) a byte
// at the line's speed, never less than kWriteFloorMs.
inline constexpr std::uint32_t kWriteFloorMs = 3000;
std::uint32_t WriteBoundMs(std::uint32_t length, std::int32_t baudrate);

// Results of CSerialPort::Probe.
inline constexpr int kProbeFree = 0;
inline constexpr int kProbeMissing = 1;
inline constexpr int kProbeInUse = 2;
inline constexpr int kProbeOther = -1;

}  // namespace ardevo

class CSerialPort {
public:
    CSerialPort() = default;
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    virtual std::uint32_t Open(const std::string& portName, std::uint32_t receiveQueue,
                               std::uint32_t transmitQueue);
    virtual std::uint32_t Close();
    virtual std::uint32_t SetLine(std::int32_t baudrate, std::int32_t databits, std::int32_t parity,
                                  std::int32_t stopbits);
    virtual std::uint32_t SetHandshake(std::int32_t mode);
    virtual std::uint32_t SetReadTimeouts(std::int32_t mode);
    virtual std::uint32_t WriteTextPaced(const char* text, std::uint32_t* countOut,
                                         std::uint32_t pauseMs, std::uint32_t chunkSize);
    virtual std::uint32_t WritePaced(const void* bytes, std::uint32_t length,
                                     std::uint32_t* countOut, std::uint32_t pauseMs,
                                     std::uint32_t chunkSize);
    virtual std::uint32_t WriteText(const char* text, std::uint32_t* countOut = nullptr);
    virtual std::uint32_t Write(const void* bytes, std::uint32_t length,
                                std::uint32_t* countOut = nullptr);
    virtual std::uint32_t Read(void* buffer, std::uint32_t length,
                               std::uint32_t* countOut = nullptr);

    // False when the driver has not sent everything within the write bound.
    bool Flush();
    // True once a read, write or flush found the device gone (a USB adapter pulled); the
    // port's LastOpenFailure() then says NotFound, as an open of the vanished device would.
    bool DeviceGone() const { return m_gone; }
    // Reads up to and including the first line feed; false when timeoutMs passed first.
    bool ReadLine(std::string& line, std::uint32_t timeoutMs);
    // The same, for a peer that may end its lines with CR alone: a line that ends in CR and
    // that `complete` calls whole is taken when no line feed follows within CrGraceMs().
    using LineComplete = bool (*)(const std::string& line);
    bool ReadLine(std::string& line, std::uint32_t timeoutMs, LineComplete complete);
    // How long a CR waits for its line feed: a few character times at the line's speed, never
    // less than kCrGraceFloorMs (a USB adapter hands on what it has in slices of milliseconds).
    std::uint32_t CrGraceMs() const;
    static constexpr std::uint32_t kCrGraceFloorMs = 30;

    // Without a map the name is resolved on a map of its own, which keeps nothing between runs.
    static int Probe(const std::string& portName);
    static int Probe(const std::string& portName, ardevo::PortMap& ports);

    // Why the last Open failed, finer than LastError: tells "held" from "permission denied".
    ardevo::serialio::OpenFailure LastOpenFailure() const { return m_openFailure; }
    bool IsOpen() const { return Handle != ardevo::serialio::kNoHandle; }

    // The map Open resolves the COM name through; none: a map of its own for each Open.
    void SetPortMap(ardevo::PortMap* ports) { m_ports = ports; }
    ardevo::PortMap* GetPortMap() const { return m_ports; }

    // Seams: the clock for every wait, and an optional hook run during long waits.
    void SetClock(ardevo::Clock* clock) { m_clock = clock ? clock : &ardevo::SystemClock(); }
    ardevo::Clock& GetClock() const { return *m_clock; }
    void SetIdleHook(ardevo::IdleHook hook) { m_idle = std::move(hook); }
    const ardevo::IdleHook& GetIdleHook() const { return m_idle; }
    // Someone listening to every open, setting, byte and close (a support trace); none: nobody.
    void SetTap(ardevo::ITrafficTap* tap) { m_tap = tap; }

    // Longest line ReadLine keeps; a device that never sends a line feed cannot grow it further.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;
    // A smaller bound for this port (a fuzzer reaches it in a thousand bytes, not 64 KiB).
    void SetMaxLineLength(std::size_t length) {
        m_maxLineLength = std::min(length, kMaxLineLength);
    }
    std::size_t MaxLineLength() const { return m_maxLineLength; }

    std::uint32_t LastError = 0;
    ardevo::serialio::Handle Handle = ardevo::serialio::kNoHandle;

private:
    std::uint32_t Fail(std::uint32_t code);
    std::uint32_t OpenSteps(const std::string& portName, std::uint32_t receiveQueue,
                            std::uint32_t transmitQueue);
    template <typename Buffer, typename PlatformCall>
    std::uint32_t Move(Buffer buffer, std::uint32_t length, std::uint32_t* countOut,
                       PlatformCall call);
    // Closes the half-opened port after a failed preparation step.
    std::uint32_t FailOpen(std::uint32_t code);
    void WaitForByte(std::uint32_t untilTimeoutMs, const ardevo::IdleThrottle& idle);
    // Notes a vanished device after a failed call (`code`, 0 for none); true when it is gone.
    bool CheckGone(std::uint32_t code);

    ardevo::serialio::OpenFailure m_openFailure = ardevo::serialio::OpenFailure::None;
    std::size_t m_maxLineLength = kMaxLineLength;
    // The read mode last set on the open port, -1 when unknown; ReadLine sets mode 0 only once.
    std::int32_t m_readMode = -1;
    std::int32_t m_baudrate = 0;    // of the last SetLine; 0 before, bounds then assume 110
    std::uint32_t m_unflushed = 0;  // bytes written since the last Flush, for its bound
    bool m_held = false;            // a write or flush gave up: the other side holds the line
    bool m_gone = false;            // the device vanished while open
    ardevo::Clock* m_clock = &ardevo::SystemClock();
    ardevo::IdleHook m_idle;
    ardevo::PortMap* m_ports = nullptr;
    ardevo::ITrafficTap* m_tap = nullptr;
};
