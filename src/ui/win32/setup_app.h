#pragma once
// The Win32 program: registers the common controls, opens the per-user settings under the
// program file's name and runs the main window modally; the process ends when it closes.

#include <cstdint>
#include <string>

#include "app/win32/windows_api.h"

namespace ardevo::ui::win32 {

// The base name of the running program file, without folder and extension, in UTF-8.
std::string ApplicationName();

// Runs the program; returns the process's exit status.
int RunApplication(HINSTANCE module);

// The two small dialogs, each a fresh one per showing. The main window, once it is on the
// screen, owns them and takes no input while they are open.
std::int32_t RunLanguageDialog(HINSTANCE module, HWND owner);
void ShowAboutBox(HINSTANCE module, HWND owner);

}  // namespace ardevo::ui::win32
