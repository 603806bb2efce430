/*
 * Reads speed and flow control out of a termios into plain numbers, compares them with a model's
 * settings and words them for a message. Observe fills the ObservedLine that Matches and Describe
 * then take.
 */
#include "line_speed_check.h"

#include <termios.h>

namespace ardevo::sim {

namespace {

struct Speed {
    speed_t code;
    std::int32_t baud;
};

// The termios codes are not the speeds themselves (on Linux B9600 is 13), so the table translates
// them.
constexpr Speed kSpeeds[] = {
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

}  // namespace

ObservedLine Observe(const termios& t) {
    ObservedLine seen;
    const speed_t code = cfgetospeed(&t);
    for (const Speed& s : kSpeeds) {
        if (s.code == code) {
            seen.baudrate = s.baud;
        }
    }
    const bool hardware = (t.c_cflag & CRTSCTS) != 0;
    const bool software = (t.c_iflag & (IXON | IXOFF)) != 0;
    // Software flow control in either direction counts as software.
    seen.handshake = hardware && software ? -1 : hardware ? 1 : software ? 2 : 0;
    return seen;
}

bool Matches(const ObservedLine& seen, const LineSettings& expected) {
    return seen.baudrate == expected.Baudrate && seen.handshake == expected.Handshake;
}

std::string Describe(const ObservedLine& seen) {
    // Indexed by handshake + 1, so the order must stay -1, 0, 1, 2.
    static const char* const kFlow[] = {"both handshakes", "no handshake", "hardware handshake",
                                        "software handshake"};
    const std::string speed =
        seen.baudrate > 0 ? std::to_string(seen.baudrate) + " baud" : "a speed off the list";
    return speed + ", " + kFlow[seen.handshake + 1];
}

}  // namespace ardevo::sim
