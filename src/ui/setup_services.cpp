// The program's own services for the main window that need no window; tests replace them one
// by one, and each front end adds its language dialog and about box.
#include <cstdlib>

#include "diagnostics/port_diagnosis.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

SetupServices WithDefaults(SetupServices services) {
    if (!services.exitProcess) {
        services.exitProcess = [](int status) { std::exit(status); };
    }
    if (!services.probePort) {
        services.probePort = &CSerialPort::Probe;
    }
    if (!services.describePort) {
        services.describePort = &ardevo::PortToolTip;
    }
    if (!services.portPresent) {
        services.portPresent = &ardevo::PortPresent;
    }
    if (!services.portDevice) {
        services.portDevice = [](const std::string& name) {
            return PortDeviceText(DescribePortDevice(name));
        };
    }
    return services;
}

}  // namespace ardevo::ui
