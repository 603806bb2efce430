// COM names on Windows are the system's own: a name opens its device under the device
// namespace, and the system's device map says what stands behind it.

#include <string>
#include <vector>

#include "app/win32/windows_api.h"
#include "serial/port_map.h"
#include "serial/port_names.h"

namespace ardevo {

namespace {

// Windows numbers its ports itself; there is no assignment to keep.
class SystemPortMap : public PortMap {
public:
    std::string ResolvePortDevice(const std::string& comName) override;
    std::string DescribePort(const std::string& comName) override;
    bool PortPresent(const std::string& comName) override;
    PortDevice DescribePortDevice(const std::string& comName) override;
};

// The kernel device behind a COM name ("\Device\Serial0"), or "" when the name means none.
// The device map answers without opening the port, which a sweep every few seconds needs.
std::string DosDeviceTarget(const std::string& comName) {
    if (ParseComNumber(comName) == 0) {
        return {};
    }
    std::vector<char> target(1024, '\0');
    const DWORD length =
        QueryDosDeviceA(comName.c_str(), target.data(), static_cast<DWORD>(target.size()));
    // The answer is a list of NUL-terminated names; the first is the one in use.
    return length == 0 ? std::string() : std::string(target.data());
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::unique_ptr<PortMap> MakePortMap(PortAssignments*) {
    return std::make_unique<SystemPortMap>();
}

// Only the device namespace reaches COM10 and above ("COM10" alone names a file); COM1..COM9
// go the same way, so every name opens alike.
std::string SystemPortMap::ResolvePortDevice(const std::string& comName) {
    if (ParseComNumber(comName) == 0) {
        return {};
    }
    return "\\\\.\\" + comName;
}

// The device path and, when the port exists, the kernel device behind it ("\Device\Serial0").
std::string SystemPortMap::DescribePort(const std::string& comName) {
    const std::string device = ResolvePortDevice(comName);
    if (device.empty()) {
        return {};
    }
    const std::string target = DosDeviceTarget(comName);
    return target.empty() ? device : device + " (" + target + ")";
}

bool SystemPortMap::PortPresent(const std::string& comName) {
    return !DosDeviceTarget(comName).empty();
}

// The drivers' device names say what kind of port it is; the product name would need the
// setup API, which the port list does without.
PortDevice SystemPortMap::DescribePortDevice(const std::string& comName) {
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
