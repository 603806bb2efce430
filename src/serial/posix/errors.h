#pragma once
// How errno values become the codes CSerialPort stores. Codes the port itself produces (2, 5, 6)
// must keep one meaning, so the few errno values that coincide with them are translated.

#include <cstdint>

namespace ardevo::serialio {

// errno as a stored code: EIO (5) gives kErrorIoDevice (1117), so it never reads as "held";
// ENXIO (6, no device at that node) gives 2, not "port not open"; every other value is kept.
std::uint32_t ErrnoCode(int error);

}  // namespace ardevo::serialio
