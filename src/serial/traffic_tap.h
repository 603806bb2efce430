#pragma once
// What a port tells someone listening in: every open, line setting, byte and close, with the
// port clock's tick. A support trace (TrafficTrace) is one listener; tests can be another.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ardevo {

class ITrafficTap {
public:
    virtual ~ITrafficTap() = default;
    // `result`: 0, or the error code the operation returned.
    virtual void Opened(std::uint32_t tick, const std::string& portName, std::uint32_t result) = 0;
    virtual void LineSet(std::uint32_t tick, std::int32_t baudrate, std::int32_t databits,
                         std::int32_t parity, std::int32_t stopbits, std::uint32_t result) = 0;
    virtual void HandshakeSet(std::uint32_t tick, std::int32_t mode, std::uint32_t result) = 0;
    virtual void Sent(std::uint32_t tick, const unsigned char* bytes, std::size_t count) = 0;
    virtual void Received(std::uint32_t tick, const unsigned char* bytes, std::size_t count) = 0;
    virtual void Closed(std::uint32_t tick) = 0;
};

}  // namespace ardevo
