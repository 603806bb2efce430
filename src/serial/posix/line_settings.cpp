#include "serial/posix/line_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>

namespace ardevo::serialio {
namespace {

struct SpeedConstant {
    std::uint32_t baud;
    tcflag_t constant;
};

// Rates the kernel knows by constant; every other rate goes through BOTHER.
constexpr SpeedConstant kSpeedConstants[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

tcflag_t SpeedBits(std::uint32_t baud) {
    for (const SpeedConstant& s : kSpeedConstants) {
        if (s.baud == baud) {
            return s.constant;
        }
    }
    return BOTHER;
}

tcflag_t SizeBits(std::int32_t databits) {
    switch (databits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

// What the line can take at all; anything else is refused before the line is touched.
bool Acceptable(std::int32_t baudrate, std::int32_t databits, std::int32_t parity,
                std::int32_t stopbits) {
    if (baudrate <= 0 || databits < 5 || databits > 8 || parity < 0 || parity > 4) {
        return false;
    }
    // One and a half stop bits exist only as the UART's CSTOPB with five data bits.
    return stopbits == 0 || stopbits == 2 || (stopbits == 1 && databits == 5);
}

void MakeRaw(termios2& t) {
    // Input and output pass unchanged; flow control (IXON, IXOFF, CRTSCTS) and the read
    // time-outs (VMIN, VTIME) belong to their own calls and are left as they are.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CLOCAL | CREAD;
}

void SetFraming(termios2& t, std::int32_t databits, std::int32_t parity, std::int32_t stopbits) {
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= SizeBits(databits);
    // Codes: 1 odd, 2 even, 3 mark (sticky parity, odd), 4 space (sticky parity, even).
    if (parity != 0) {
        t.c_cflag |= PARENB;
        if (parity == 1 || parity == 3) {
            t.c_cflag |= PARODD;
        }
        if (parity >= 3) {
            t.c_cflag |= CMSPAR;
        }
        t.c_iflag |= INPCK;
    } else {
        t.c_iflag &= ~INPCK;
    }
    if (stopbits != 0) {
        t.c_cflag |= CSTOPB;
    }
}

void SetSpeed(termios2& t, std::uint32_t baud) {
    const tcflag_t bits = SpeedBits(baud);
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= bits;  // input speed bits zero: the same as the output speed
    t.c_ispeed = baud;
    t.c_ospeed = baud;
}

// A driver that cannot make a rate quietly picks another one; the kernel reports the rate it
// uses, which must be within the 2 % a UART tolerates.
bool SpeedHeld(int fd, std::uint32_t baud) {
    termios2 now{};
    if (ioctl(fd, TCGETS2, &now) != 0) {
        return false;
    }
    const long diff = std::labs(static_cast<long>(now.c_ospeed) - static_cast<long>(baud));
    return diff <= static_cast<long>(baud / 50);
}

}  // namespace

int ApplyLineSettings(int fd, std::int32_t baudrate, std::int32_t databits, std::int32_t parity,
                      std::int32_t stopbits) {
    if (!Acceptable(baudrate, databits, parity, stopbits)) {
        return EINVAL;
    }
    termios2 before{};
    if (ioctl(fd, TCGETS2, &before) != 0) {
        return errno;
    }
    termios2 wanted = before;
    MakeRaw(wanted);
    SetFraming(wanted, databits, parity, stopbits);
    SetSpeed(wanted, static_cast<std::uint32_t>(baudrate));
    int error = 0;
    if (ioctl(fd, TCSETS2, &wanted) != 0) {
        error = errno;
    } else if (!SpeedHeld(fd, static_cast<std::uint32_t>(baudrate))) {
        error = EINVAL;
    }
    if (error != 0) {
        ioctl(fd, TCSETS2, &before);
    }
    return error;
}

}  // namespace ardevo::serialio
