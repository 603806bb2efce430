#pragma once
// Which device a COM name opens and how it is described to a person. A map is passed to whoever
// resolves names: the settings own the window's and the command line's, a batch run shares one
// between its ports. One map may be used from several threads at once.

#include <memory>
#include <string>

namespace ardevo {

class PortMap {
public:
    virtual ~PortMap() = default;
    // The device a COM name opens, or "" when the name is not exact or means no device.
    virtual std::string ResolvePortDevice(const std::string& comName) = 0;
    // One line for a person (device path, product, serial number); "" for an unresolved name.
    virtual std::string DescribePort(const std::string& comName) = 0;
};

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
