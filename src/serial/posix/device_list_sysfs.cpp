/*
 * Lists serial devices by reading /sys/class/tty directly. TtysWithDevice supplies the candidate
 * names, and ListSerialDevicesFromSysfs drops those without a UART or a node in /dev. For the rest
 * it adds the stable path and the USB description, then sorts them.
 */
#include <filesystem>
#include <fstream>
#include <system_error>

#include "serial/posix/device_list.h"

namespace ardevo::serialio {
namespace {

namespace fs = std::filesystem;

std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string value;
    // A file that is missing or cannot be read leaves the value empty, so callers see "" rather
    // than an error.
    std::getline(in, value);
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

// The USB device above a tty keeps product and serial number; walk up until one is found.
void DescribeFromAncestors(const fs::path& deviceDir, SerialDevice& device) {
    std::error_code ec;
    // The path is resolved first because parent_path only cuts text: on the unresolved link it
    // would climb through /sys/class/tty instead of the device tree. The climb ends at
    // /sys/devices, at the root or on an error, leaving both fields empty.
    for (fs::path dir = fs::canonical(deviceDir, ec);
         !ec && dir.has_relative_path() && dir != "/sys/devices"; dir = dir.parent_path()) {
        if (fs::exists(dir / "product", ec)) {
            device.product = ReadAttribute(dir / "product");
            // The nearest directory with a product file settles both values; without a serial file
            // beside it the number stays empty.
            device.serial = ReadAttribute(dir / "serial");
            return;
        }
    }
}

}  // namespace

std::vector<std::string> TtysWithDevice() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/sys/class/tty", ec)) {
        if (fs::exists(e.path() / "device", ec)) {
            names.push_back(e.path().filename().string());
        }
    }
    return names;
}

std::vector<SerialDevice> ListSerialDevicesFromSysfs() {
    std::vector<SerialDevice> devices;
    std::error_code ec;
    for (const std::string& name : TtysWithDevice()) {
        const fs::path dir = fs::path("/sys/class/tty") / name;
        // A serial-core port whose UART type is 0 has no UART behind it (the phantom ttyS).
        if (fs::exists(dir / "type", ec) && ReadAttribute(dir / "type") == "0") {
            // Only a type that reads "0" drops the tty; one without a type file is kept.
            continue;
        }
        SerialDevice device;
        device.node = "/dev/" + dir.filename().string();
        // The kernel can list a tty that has no node in /dev, and such a device could not be
        // opened by path.
        if (!fs::exists(device.node, ec)) {
            continue;
        }
        device.stablePath = StablePathFor(device.node);
        DescribeFromAncestors(dir / "device", device);
        devices.push_back(device);
    }
    SortByNode(devices);
    return devices;
}

}  // namespace ardevo::serialio
