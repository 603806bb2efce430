#pragma once
// Which device each COM name means on Linux, in this order: the ARDEVO_PORTS variable of this
// run ("COM7=/dev/pts/3;COM8=/dev/ttyUSB0"), the user's lasting assignments (the profile's
// "Ports" section), then automatic assignment of every present device to the lowest free number.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "serial/platform.h"
#include "serial/port_map.h"
#include "serial/posix/device_list.h"

namespace ardevo::serialio {

inline constexpr const char* kPortsVariable = "ARDEVO_PORTS";
// How long one listing of the devices serves; a sweep over COM1..COM100 lists them once.
inline constexpr int kDeviceSnapshotMs = 1000;

using DeviceSource = std::function<std::vector<SerialDevice>()>;

// The kernel's list of system consoles. A device on it is the console's line, no balance's: it
// gets no automatic number, only one that ARDEVO_PORTS or the lasting assignments give it.
inline constexpr const char* kConsolesFile = "/proc/consoles";

class DevicePortMap : public PortMap {
public:
    // `source` replaces the machine's device listing (tests); empty means the real one.
    // `consolesFile` lists the system consoles; "" means none.
    explicit DevicePortMap(PortAssignments* lasting, DeviceSource source = {},
                           std::string consolesFile = kConsolesFile);

    std::string ResolvePortDevice(const std::string& comName) override;
    std::string DescribePort(const std::string& comName) override;
    bool PortPresent(const std::string& comName) override;
    PortDevice DescribePortDevice(const std::string& comName) override;
    void DevicesChanged() override { InvalidateDeviceSnapshot(); }
    HolderCensus* Holders() override { return m_holders.get(); }
    // Forces a new device listing at the next lookup.
    void InvalidateDeviceSnapshot();

private:
    using SteadyClock = std::chrono::steady_clock;

    const std::map<int, std::string>& Variable();
    std::string Lasting(int number);
    void AssignNewDevices();
    void RefreshDevices();
    std::string Resolve(int number);
    std::string Describe(const std::string& path) const;

    std::mutex m_mutex;
    PortAssignments* m_lasting;
    DeviceSource m_source;
    std::string m_consolesFile;
    std::optional<SteadyClock::time_point> m_listedAt;
    std::vector<SerialDevice> m_devices;
    // Automatic assignments of this map; with lasting assignments they are kept there as well.
    std::map<int, std::string> m_automatic;
    std::string m_variableText;
    std::map<int, std::string> m_variable;
    // One look at other holders serves every open of a run through this map.
    std::unique_ptr<HolderCensus> m_holders = MakeHolderCensus();
};

}  // namespace ardevo::serialio
