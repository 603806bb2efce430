#include "serial/posix/device_list.h"

namespace ardevo::serialio {

// Built where libudev is missing: the kernel's own view of the ttys is all there is.
std::vector<SerialDevice> ListSerialDevices() {
    return ListSerialDevicesFromSysfs();
}

}  // namespace ardevo::serialio
