// The program's own services for the main window that need no window; tests replace them one
// by one, and each front end adds its language dialog and about box.
#include <cstdlib>

#include "diagnostics/port_diagnosis.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

SetupServices WithDefaults(SetupServices services, CSettings& settings) {
    if (services.ports != nullptr) {
        settings.SetPortMap(services.ports);
    }
    if (!services.exitProcess) {
        services.exitProcess = [](int status) { std::exit(status); };
    }
    if (!services.probePort) {
        services.probePort = [&settings](const std::string& name) {
            return CSerialPort::Probe(name, settings.GetPortMap());
        };
    }
    if (!services.describePort) {
        services.describePort = [&settings](const std::string& name, int probe) {
            return PortToolTip(settings.GetPortMap(), name, probe);
        };
    }
    if (!services.portPresent) {
        services.portPresent = [&settings](const std::string& name) {
            return settings.GetPortMap().PortPresent(name);
        };
    }
    if (!services.portDevice) {
        services.portDevice = [&settings](const std::string& name) {
            return PortDeviceText(settings.GetPortMap().DescribePortDevice(name));
        };
    }
    if (!services.timeOfDay) {
        services.timeOfDay = &LocalTimeOfDay;
    }
    return services;
}

}  // namespace ardevo::ui
