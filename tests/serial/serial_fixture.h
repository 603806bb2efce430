#pragma once
// A CSerialPort test bench: a pseudo-terminal mapped to COM7 for the test's run, and no real
// device of the machine taking part in the automatic COM assignment.

#include <string>

#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"

namespace ardevo::test {

inline void IsolateFromMachineDevices() {
    ardevo::SetPortProfile(nullptr);
    ardevo::serialio::SetDeviceSourceForTesting(
        [] { return std::vector<serialio::SerialDevice>{}; });
}

struct PtyPort {
    PtyPair pty;
    ScopedEnv ports{serialio::kPortsVariable, PortEntry("COM7", pty)};
};

}  // namespace ardevo::test
