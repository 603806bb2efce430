#pragma once
// A CSerialPort test bench: a pseudo-terminal mapped to COM7 for the test's run, and no real
// device of the machine taking part in the automatic COM assignment.

#include <QTest>
#include <string>

#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"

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

// The same with a CSerialPort opened on COM7, on `clock` where one is given. A port that does
// not open fails the running test.
struct OpenedPort : PtyPort {
    explicit OpenedPort(ardevo::Clock* clock = nullptr) {
        port.SetClock(clock);
        if (port.Open("COM7", 0, 0) != 0) {
            QTest::qFail("COM7 on a pseudo-terminal did not open", __FILE__, __LINE__);
        }
    }
    CSerialPort port;
};

}  // namespace ardevo::test
