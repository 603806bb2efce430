#include <libudev.h>

#include <cstring>

#include "serial/posix/device_list.h"

namespace ardevo::serialio {
namespace {

std::string Text(const char* value) {
    return value != nullptr ? value : "";
}

bool HasRealUart(udev_device* tty) {
    // Serial-core ports report their UART type; 0 is the 8250 driver's placeholder.
    const char* type = udev_device_get_sysattr_value(tty, "type");
    return type == nullptr || std::strcmp(type, "0") != 0;
}

void Describe(udev_device* tty, SerialDevice& device) {
    device.product = Text(udev_device_get_property_value(tty, "ID_MODEL_FROM_DATABASE"));
    device.serial = Text(udev_device_get_property_value(tty, "ID_SERIAL_SHORT"));
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (usb != nullptr) {
        if (const char* product = udev_device_get_sysattr_value(usb, "product")) {
            device.product = product;
        }
        if (const char* serial = udev_device_get_sysattr_value(usb, "serial")) {
            device.serial = serial;
        }
    }
}

// udev's own link under /dev/serial/by-id, or the one found by looking there.
std::string StablePath(udev_device* tty, const std::string& node) {
    udev_list_entry* link = nullptr;
    udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(tty)) {
        const std::string path = udev_list_entry_get_name(link);
        if (path.rfind("/dev/serial/by-id/", 0) == 0) {
            return path;
        }
    }
    return StablePathFor(node);
}

void Add(udev* context, const std::string& name, std::vector<SerialDevice>& devices) {
    udev_device* tty = udev_device_new_from_subsystem_sysname(context, "tty", name.c_str());
    if (tty == nullptr) {
        return;
    }
    const char* node = udev_device_get_devnode(tty);
    if (node != nullptr && udev_device_get_parent(tty) != nullptr && HasRealUart(tty)) {
        SerialDevice device;
        device.node = node;
        device.stablePath = StablePath(tty, device.node);
        Describe(tty, device);
        devices.push_back(device);
    }
    udev_device_unref(tty);
}

}  // namespace

// The candidates come from the kernel's tty class, udev describes them. A udev enumeration of
// the tty subsystem reads all sixty-odd virtual terminals too and costs about ten times as much,
// which a port sweep would pay at every refresh.
std::vector<SerialDevice> ListSerialDevices() {
    udev* context = udev_new();
    if (context == nullptr) {
        return ListSerialDevicesFromSysfs();
    }
    std::vector<SerialDevice> devices;
    for (const std::string& name : TtysWithDevice()) {
        Add(context, name, devices);
    }
    udev_unref(context);
    SortByNode(devices);
    return devices;
}

}  // namespace ardevo::serialio
