#pragma once
// What --port takes on this platform, and what the platform knows about a port beyond its name.
// One source per platform: cli_port_posix.cpp, cli_port_win32.cpp.

#include <string>

#include "app/texts.h"
#include "serial/port_map.h"

namespace ardevo::cli {

// A map that lets one COM name stand for a device given on the command line, for this run only,
// and asks the underlying map about every other name.
class OneRunPortMap : public PortMap {
public:
    explicit OneRunPortMap(PortMap& underlying) : m_underlying(underlying) {}
    void Let(const std::string& comName, const std::string& device) {
        m_comName = comName;
        m_device = device;
    }
    std::string ResolvePortDevice(const std::string& comName) override;
    std::string DescribePort(const std::string& comName) override;
    bool PortPresent(const std::string& comName) override;
    PortDevice DescribePortDevice(const std::string& comName) override;
    serialio::HolderCensus* Holders() override { return m_underlying.Holders(); }

private:
    PortMap& m_underlying;
    std::string m_comName;
    std::string m_device;
};

// Whether `given` names a port: an exact COM name, on Linux also a device path, which then
// stands in `ports` under a COM name for this run only. Fills the COM name the core opens.
bool PortForThisRun(const std::string& given, OneRunPortMap& ports, std::string& comName);

// The text that says what --port takes, with %1 for what was given.
TextId PortHintText();

// The stable path of a device (Linux: /dev/serial/by-id/...), or "" where there is none.
std::string StablePath(const std::string& device);

}  // namespace ardevo::cli
