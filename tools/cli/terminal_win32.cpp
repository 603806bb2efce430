#include "app/win32/windows_api.h"
#include "console.h"

namespace ardevo::cli {

namespace {

// Only a console has a console mode; a pipe, a file and the NUL device (which _isatty takes
// for a terminal) do not.
bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool StdinIsTerminal() {
    return IsConsole(STD_INPUT_HANDLE);
}
bool StdoutIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}
bool StderrIsTerminal() {
    return IsConsole(STD_ERROR_HANDLE);
}

}  // namespace ardevo::cli
