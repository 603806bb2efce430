#pragma once
// Tells when serial devices may have come or gone, so that the port list looks again at once
// instead of at its next regular look. One implementation per platform, chosen in CMake: udev's
// monitor on Linux where the build has libudev; none elsewhere (Windows tells its windows
// itself, with WM_DEVICECHANGE).

#include <memory>

namespace ardevo {

class DeviceEvents {
public:
    virtual ~DeviceEvents() = default;
    // A descriptor that turns readable when events wait, or -1 when there is no such source.
    virtual int Descriptor() const = 0;
    // Takes every waiting event without blocking; true when one concerned a tty (tell the
    // port map, PortMap::DevicesChanged, before looking again).
    virtual bool TakeEvents() = 0;
};

std::unique_ptr<DeviceEvents> OpenDeviceEvents();

}  // namespace ardevo
