// COM names on Windows are the system's own: a name opens its device under the device
// namespace, and the system's device map says what stands behind it.

#include "serial/port_names.h"

#include <string>
#include <vector>

#include "app/win32/windows_api.h"

namespace ardevo {

// Windows numbers its ports itself; there is no assignment to keep.
void SetPortProfile(Profile*) {}

// Only the device namespace reaches COM10 and above ("COM10" alone names a file); COM1..COM9
// go the same way, so every name opens alike.
std::string ResolvePortDevice(const std::string& comName) {
    if (ParseComNumber(comName) == 0) {
        return {};
    }
    return "\\\\.\\" + comName;
}

// The device path and, when the port exists, the kernel device behind it ("\Device\Serial0").
std::string DescribePort(const std::string& comName) {
    const std::string device = ResolvePortDevice(comName);
    if (device.empty()) {
        return {};
    }
    std::vector<char> target(1024, '\0');
    const DWORD length =
        QueryDosDeviceA(comName.c_str(), target.data(), static_cast<DWORD>(target.size()));
    if (length == 0 || target[0] == '\0') {
        return device;
    }
    // The answer is a list of NUL-terminated names; the first is the one in use.
    return device + " (" + std::string(target.data()) + ")";
}

}  // namespace ardevo

namespace ardevo {
namespace {

// The kernel device behind a COM name ("\Device\Serial0"), or "" when the name means none.
std::string DosDeviceTarget(const std::string& comName) {
    if (ParseComNumber(comName) == 0) {
        return {};
    }
    std::vector<char> target(1024, '\0');
    const DWORD length =
        QueryDosDeviceA(comName.c_str(), target.data(), static_cast<DWORD>(target.size()));
    return length == 0 ? std::string() : std::string(target.data());
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The device map answers without opening the port, which a sweep every few seconds needs.
bool PortPresent(const std::string& comName) {
    return !DosDeviceTarget(comName).empty();
}

// The drivers' device names say what kind of port it is; the product name would need the
// setup API, which the port list does without.
PortDevice DescribePortDevice(const std::string& comName) {
    const std::string target = DosDeviceTarget(comName);
    if (target.empty()) {
        return {};
    }
    if (target.rfind("\\Device\\Serial", 0) == 0) {
        return {PortDeviceKind::Uart, ""};
    }
    for (const char* usb : {"USBSER", "VCP", "Silabser", "Prolific", "CH341", "cp210"}) {
        if (Contains(target, usb)) {
            return {PortDeviceKind::Usb, ""};
        }
    }
    return {PortDeviceKind::Other, ""};
}

}  // namespace ardevo
