// COM names on Windows are the system's own: a name opens its device under the device
// namespace, and the system's device map says what stands behind it.

#include "serial/port_names.h"
#include "serial/port_map.h"

#include <string>
#include <vector>

#include "app/win32/windows_api.h"

namespace ardevo {

namespace {

// Windows numbers its ports itself; there is no assignment to keep.
class SystemPortMap : public PortMap {
public:
    std::string ResolvePortDevice(const std::string& comName) override;
    std::string DescribePort(const std::string& comName) override;
};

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
