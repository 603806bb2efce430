// The program's own services for the main window; tests replace them one by one.
#include <cstdlib>

#include "diagnostics/port_diagnosis.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "ui/language_dlg.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

SetupServices WithDefaults(SetupServices services) {
    if (!services.chooseLanguage) {
        services.chooseLanguage = &RunLanguageDialog;
    }
    if (!services.exitProcess) {
        services.exitProcess = [](int status) { std::exit(status); };
    }
    if (!services.probePort) {
        services.probePort = &CSerialPort::Probe;
    }
    if (!services.describePort) {
        services.describePort = &ardevo::PortToolTip;
    }
    return services;
}

}  // namespace ardevo::ui
