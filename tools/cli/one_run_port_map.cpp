#include "cli_port.h"

namespace ardevo::cli {

std::string OneRunPortMap::ResolvePortDevice(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName)
        return m_device;
    return m_underlying.ResolvePortDevice(comName);
}

std::string OneRunPortMap::DescribePort(const std::string& comName) {
    if (!m_comName.empty() && comName == m_comName)
        return m_device;
    return m_underlying.DescribePort(comName);
}

}  // namespace ardevo::cli
