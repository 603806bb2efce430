/*
 * Asks the kernel for a descriptor's termios2 speeds and gives 0 when the ioctl fails.
 */
#include "termios2_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

std::uint32_t KernelOutputSpeed(int fd) {
    termios2 t{};
    return ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}

std::uint32_t KernelInputSpeed(int fd) {
    termios2 t{};
    return ioctl(fd, TCGETS2, &t) == 0 ? t.c_ispeed : 0;
}
