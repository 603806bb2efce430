// ardevo.exe: reads and programs the header lines of a weighing balance. The program has no
// command-line options.
#include "ui/win32/setup_app.h"

int WINAPI WinMain(HINSTANCE module, HINSTANCE, LPSTR, int) {
    return ardevo::ui::win32::RunApplication(module);
}
