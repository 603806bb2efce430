/*
 * Maps EIO and ENXIO to named port codes and casts any other errno unchanged, so EACCES stays 13.
 */
#include "serial/posix/errors.h"

#include <cerrno>

#include "serial/serial_port.h"

namespace ardevo::serialio {

std::uint32_t ErrnoCode(int error) {
    switch (error) {
        case EIO:
            return kErrorIoDevice;
        case ENXIO:
            return kErrorFileNotFound;
        default:
            return static_cast<std::uint32_t>(error);
    }
}

}  // namespace ardevo::serialio
