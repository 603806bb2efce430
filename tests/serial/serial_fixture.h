#pragma once
// A CSerialPort test bench: a pseudo-terminal mapped to COM7 for the test's run, and no real
// device of the machine taking part in the automatic COM assignment.

#include <string>

#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"

namespace ardevo::test {

// A map that knows only the names ARDEVO_PORTS gives: the machine's own devices stay out.
inline serialio::DevicePortMap& NoMachineDevices() {
    static serialio::DevicePortMap map(nullptr,
                                       [] { return std::vector<serialio::SerialDevice>{}; });
    return map;
}

struct PtyPort {
    PtyPair pty;
    ScopedEnv ports{serialio::kPortsVariable, PortEntry("COM7", pty)};
};

}  // namespace ardevo::test
