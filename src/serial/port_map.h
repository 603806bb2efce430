#pragma once
// Which device a COM name opens and how it is described to a person. A map is passed to whoever
// resolves names: the settings own the window's and the command line's, a batch run shares one
// between its ports. One map may be used from several threads at once.

#include <cstdint>
#include <memory>
#include <string>

namespace ardevo {

namespace serialio {
class HolderCensus;
}

// What kind of device a name means, for the port list's open entries.
enum class PortDeviceKind { None, Usb, Uart, PseudoTerminal, Other };
struct PortDevice {
    PortDeviceKind kind = PortDeviceKind::None;
    std::string product;  // "FT232R", or empty
};

class PortMap {
public:
    virtual ~PortMap() = default;
    // The device a COM name opens, or "" when the name is not exact or means no device.
    virtual std::string ResolvePortDevice(const std::string& comName) = 0;
    // One line for a person (device path, product, serial number); "" for an unresolved name.
    virtual std::string DescribePort(const std::string& comName) = 0;
    // Whether a device stands behind the name now. Looks without opening it, so it can be
    // asked every few seconds without disturbing the device (opening a tty raises its modem
    // lines). A map that cannot look says whether the name resolves.
    virtual bool PortPresent(const std::string& comName) {
        return !ResolvePortDevice(comName).empty();
    }
    // What kind of device the name means; a map that cannot tell says "other" for a name that
    // resolves.
    virtual PortDevice DescribePortDevice(const std::string& comName) {
        return PortPresent(comName) ? PortDevice{PortDeviceKind::Other, ""} : PortDevice{};
    }
    // Devices came or went: the next lookup lists them anew.
    virtual void DevicesChanged() {}
    // The look at other holders that the opens through this map share; none: each open looks
    // for itself.
    virtual serialio::HolderCensus* Holders() { return nullptr; }
};

// The short text of a device in the current language: "USB serial (FT232R)"; "" for None.
std::string PortDeviceText(const PortDevice& device);

// Where the user's lasting assignments of COM names to devices are kept between runs.
class PortAssignments {
public:
    virtual ~PortAssignments() = default;
    // The device kept for `comName`, or "".
    virtual std::string Assigned(const std::string& comName) = 0;
    virtual void Assign(const std::string& comName, const std::string& device) = 0;
};

// This platform's map. `lasting` may be null (nothing kept between runs); it must outlive the
// map, and the map calls it only while holding its own lock.
std::unique_ptr<PortMap> MakePortMap(PortAssignments* lasting);

}  // namespace ardevo
