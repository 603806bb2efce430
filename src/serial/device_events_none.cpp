/*
 * Serves builds without a device monitor: callers still get an object, not null, and it reports no
 * events.
 */
#include "serial/device_events.h"

namespace ardevo {
namespace {

class NoDeviceEvents final : public DeviceEvents {
public:
    int Descriptor() const override { return -1; }
    bool TakeEvents() override { return false; }
};

}  // namespace

std::unique_ptr<DeviceEvents> OpenDeviceEvents() {
    return std::make_unique<NoDeviceEvents>();
}

}  // namespace ardevo
