#pragma once
// The platform layer under CSerialPort: one implementation per platform (serial/posix,
// serial/win32), chosen in CMake. Each call mirrors one step of CSerialPort and returns 0 or
// the platform's error code (errno on Linux, GetLastError on Windows), except where noted.

#include <cstdint>
#include <string>

namespace ardevo::serialio {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class OpenFailure { None, NotFound, Held, PermissionDenied, NotATerminal, Other };

// Opens the device a COM name resolved to (the port map's answer) for exclusive synchronous
// I/O. Errors: 2 when the device is "" or does not exist, 5 when another holder has it, the
// system's code otherwise.
std::uint32_t OpenPort(const std::string& device, Handle& handle, OpenFailure& failure);
void ClosePort(Handle handle);
std::uint32_t SetupQueues(Handle handle, std::uint32_t receiveQueue, std::uint32_t transmitQueue);
// Applies the system's default configuration of the port; the outcome is ignored by callers.
void ApplyDefaultConfig(const std::string& portName, Handle handle);
std::uint32_t SetLine(Handle handle, std::int32_t baudrate, std::int32_t databits,
                      std::int32_t parity, std::int32_t stopbits);
// Reads the current state first; a mode outside 0..2 then gives E_INVALIDARG, nothing written.
std::uint32_t SetHandshake(Handle handle, std::int32_t mode);
std::uint32_t SetReadTimeouts(Handle handle, std::int32_t mode);
std::uint32_t WriteBytes(Handle handle, const void* bytes, std::uint32_t length,
                         std::uint32_t& count);
std::uint32_t ReadBytes(Handle handle, void* buffer, std::uint32_t length, std::uint32_t& count);
// Returns when everything written has left the driver.
bool Drain(Handle handle);
// True when input is waiting, after at most `ms`.
bool WaitReadable(Handle handle, std::uint32_t ms);

}  // namespace ardevo::serialio
