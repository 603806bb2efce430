#include "cli_port.h"

namespace ardevo::cli {

std::string OneRunPortMap::ResolvePortDevice(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName) {
        return m_device;
    }
    return m_underlying.ResolvePortDevice(comName);
}

std::string OneRunPortMap::DescribePort(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName) {
        return m_device;
    }
    return m_underlying.DescribePort(comName);
}

// The device given for this run is there for as long as the run needs to know.
bool OneRunPortMap::PortPresent(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName) {
        return true;
    }
    return m_underlying.PortPresent(comName);
}

PortDevice OneRunPortMap::DescribePortDevice(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName) {
        return {PortDeviceKind::Other, ""};
    }
    return m_underlying.DescribePortDevice(comName);
}

}  // namespace ardevo::cli
