#pragma once
// Which device each COM name means on Linux, in this order: the ARDEVO_PORTS variable of this
// run ("COM7=/dev/pts/3;COM8=/dev/ttyUSB0"), the profile's "Ports" section (the user's lasting
// assignments), then automatic assignment of every present device to the lowest free number.

#include <functional>
#include <string>
#include <vector>

#include "serial/posix/device_list.h"

namespace ardevo::serialio {

inline constexpr const char* kPortsVariable = "ARDEVO_PORTS";
inline constexpr const char* kSectionPorts = "Ports";
// How long one listing of the devices serves; a sweep over COM1..COM100 lists them once.
inline constexpr int kDeviceSnapshotMs = 1000;

// Replaces the device listing (tests); an empty function restores the real one. Drops the
// snapshot and the automatic assignments made so far.
void SetDeviceSourceForTesting(std::function<std::vector<SerialDevice>()> source);
// Forces a new device listing at the next lookup.
void InvalidateDeviceSnapshot();

}  // namespace ardevo::serialio
