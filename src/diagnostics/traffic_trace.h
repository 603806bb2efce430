#pragma once
// A traffic trace for support, one line per event, in milliseconds since the port opened:
//
//      0 ms  open COM1: ok
//      0 ms  line 2400 baud, 7 data bits, parity even, stop bits 1: ok
//      0 ms  handshake software: ok
//      2 ms  >  53 0D 0A                                          S..
//     15 ms  <  48 65 6C 6C 6F 0D 0A                              Hello..
//    101 ms  close
//
// ">" is sent, "<" received; bytes in a row of one direction gather into lines of up to 16,
// and a line feed ends a line. The keywords are English in every interface language.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serial/traffic_tap.h"

namespace ardevo {

class TrafficTrace : public ITrafficTap {
public:
    // Every finished line goes to `write`, without its line feed.
    explicit TrafficTrace(std::function<void(const std::string&)> write);
    ~TrafficTrace() override;

    void Opened(std::uint32_t tick, const std::string& portName, std::uint32_t result) override;
    void LineSet(std::uint32_t tick, std::int32_t baudrate, std::int32_t databits,
                 std::int32_t parity, std::int32_t stopbits, std::uint32_t result) override;
    void HandshakeSet(std::uint32_t tick, std::int32_t mode, std::uint32_t result) override;
    void Sent(std::uint32_t tick, const unsigned char* bytes, std::size_t count) override;
    void Received(std::uint32_t tick, const unsigned char* bytes, std::size_t count) override;
    void Closed(std::uint32_t tick) override;

    // Writes the bytes gathered so far.
    void Flush();

    static constexpr std::size_t kBytesPerLine = 16;

private:
    void Bytes(char direction, std::uint32_t tick, const unsigned char* bytes, std::size_t count);
    void Event(std::uint32_t tick, const std::string& text);
    std::string Stamp(std::uint32_t tick) const;

    std::function<void(const std::string&)> m_write;
    std::uint32_t m_openTick = 0;
    char m_direction = 0;  // of the gathered bytes; 0: none
    std::uint32_t m_firstTick = 0;
    std::vector<unsigned char> m_pending;
};

}  // namespace ardevo
