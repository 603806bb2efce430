/*
 * Turns the calls of a port tap into text lines and hands each finished line to the callback. Port
 * events go through Event, while bytes pass through Bytes into m_pending until Flush writes them
 * as one hex and text line. Event flushes first, so gathered bytes appear ahead of the event that
 * followed them. Times count from the tick stored by Opened.
 */
#include "diagnostics/traffic_trace.h"

#include <cstdio>

#include "app/option_names.h"

namespace ardevo {

namespace {

std::string Result(std::uint32_t result) {
    return result == 0 ? ": ok" : ": error " + std::to_string(result);
}

}  // namespace

TrafficTrace::TrafficTrace(std::function<void(const std::string&)> write)
    : m_write(std::move(write)) {}

// Calls the callback if bytes are still gathered, so whatever the callback uses must outlive this
// object.
TrafficTrace::~TrafficTrace() {
    Flush();
}

// An open at tick 0xFFFFFFF0 and a byte at 0x10 give 32 ms.
std::string TrafficTrace::Stamp(std::uint32_t tick) const {
    char stamp[24];
    // The tick wraps like GetTickCount; the difference stays right across the wrap.
    std::snprintf(stamp, sizeof stamp, "%6u ms  ", static_cast<unsigned>(tick - m_openTick));
    return stamp;
}

void TrafficTrace::Event(std::uint32_t tick, const std::string& text) {
    Flush();
    m_write(Stamp(tick) + text);
}

void TrafficTrace::Opened(std::uint32_t tick, const std::string& portName, std::uint32_t result) {
    // Bytes from before this open must be stamped against the old m_openTick, so they go out
    // before it changes.
    Flush();
    m_openTick = tick;
    Event(tick, "open " + portName + Result(result));
}

void TrafficTrace::LineSet(std::uint32_t tick, std::int32_t baudrate, std::int32_t databits,
                           std::int32_t parity, std::int32_t stopbits, std::uint32_t result) {
    Event(tick, "line " + std::to_string(baudrate) + " baud, " + std::to_string(databits) +
                    " data bits, parity " + OptionWord(ParityOptionNames(), parity) +
                    ", stop bits " + OptionWord(StopbitsOptionNames(), stopbits) + Result(result));
}

void TrafficTrace::HandshakeSet(std::uint32_t tick, std::int32_t mode, std::uint32_t result) {
    Event(tick, "handshake " + OptionWord(HandshakeOptionNames(), mode) + Result(result));
}

void TrafficTrace::Sent(std::uint32_t tick, const unsigned char* bytes, std::size_t count) {
    Bytes('>', tick, bytes, count);
}

void TrafficTrace::Received(std::uint32_t tick, const unsigned char* bytes, std::size_t count) {
    Bytes('<', tick, bytes, count);
}

void TrafficTrace::Closed(std::uint32_t tick) {
    Event(tick, "close");
}

void TrafficTrace::Bytes(char direction, std::uint32_t tick, const unsigned char* bytes,
                         std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // After a flush m_direction is 0, so this also holds for the first byte of a line; Flush
        // then finds nothing to write.
        if (m_direction != direction) {
            Flush();
        }
        if (m_pending.empty()) {
            m_direction = direction;
            m_firstTick = tick;
        }
        m_pending.push_back(bytes[i]);
        if (bytes[i] == '\n' || m_pending.size() == kBytesPerLine) {
            Flush();
        }
    }
}

void TrafficTrace::Flush() {
    if (m_pending.empty()) {
        return;
    }
    std::string hex;
    std::string text;
    for (const unsigned char b : m_pending) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", b);
        hex += two;
        text += b >= 32 && b < 127 ? static_cast<char>(b) : '.';
    }
    // Three characters per byte, padded to 48, keep the text column aligned for short lines.
    hex.resize(kBytesPerLine * 3, ' ');
    m_write(Stamp(m_firstTick) + m_direction + "  " + hex + " " + text);
    m_pending.clear();
    m_direction = 0;
}

}  // namespace ardevo
