#pragma once
// Reads the exact line speed the kernel keeps (termios2), also for rates without a B-constant.

#include <cstdint>

std::uint32_t KernelOutputSpeed(int fd);
std::uint32_t KernelInputSpeed(int fd);
