#include <libudev.h>

#include "serial/device_events.h"

namespace ardevo {
namespace {

// udev's own announcements ("udev", not "kernel"): they come after udev has made the device
// node and its /dev/serial/by-id link, so a look that follows finds both.
class UdevDeviceEvents final : public DeviceEvents {
public:
    UdevDeviceEvents() {
        m_udev = udev_new();
        if (m_udev != nullptr) {
            m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        }
        if (m_monitor != nullptr &&
            (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
             udev_monitor_enable_receiving(m_monitor) < 0)) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    ~UdevDeviceEvents() override {
        if (m_monitor != nullptr) {
            udev_monitor_unref(m_monitor);
        }
        if (m_udev != nullptr) {
            udev_unref(m_udev);
        }
    }
    UdevDeviceEvents(const UdevDeviceEvents&) = delete;
    UdevDeviceEvents& operator=(const UdevDeviceEvents&) = delete;

    int Descriptor() const override {
        return m_monitor != nullptr ? udev_monitor_get_fd(m_monitor) : -1;
    }

    // The monitor's socket does not block, so this ends when nothing more waits.
    bool TakeEvents() override {
        bool any = false;
        while (m_monitor != nullptr) {
            udev_device* device = udev_monitor_receive_device(m_monitor);
            if (device == nullptr) {
                break;
            }
            any = true;
            udev_device_unref(device);
        }
        return any;
    }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

}  // namespace

std::unique_ptr<DeviceEvents> OpenDeviceEvents() {
    return std::make_unique<UdevDeviceEvents>();
}

}  // namespace ardevo
