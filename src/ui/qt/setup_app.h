#pragma once
// CSetupApp: starts the program. The application's name is the program file's base name; it
// names the settings root and captions the message boxes. The process ends when the main
// window closes.

#include <QString>

#include "ui/setup_dlg.h"

namespace ardevo::ui {

class CSetupApp {
public:
    // The base name of the running program file, e.g. "ardevo".
    static QString ApplicationName();
    // Runs the main window with the per-user settings of the application; returns the exit
    // status. `services` may stand in for any of the program's own.
    int InitInstance(SetupServices services = {});
};

}  // namespace ardevo::ui
