#include "serial/port_release.h"

#include "app/win32/windows_api.h"
#include "serial/platform.h"

namespace ardevo {
namespace {

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI Release(DWORD event) {
    serialio::ReleaseAllPorts();
    const bool interrupted = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    ExitProcess(static_cast<UINT>(interrupted ? kExitInterrupted : kExitTerminated));
    return TRUE;
}

}  // namespace

PortReleaseGuard::PortReleaseGuard() {
    SetConsoleCtrlHandler(Release, TRUE);
}

PortReleaseGuard::~PortReleaseGuard() {
    SetConsoleCtrlHandler(Release, FALSE);
}

void ReleaseOpenPorts() {
    serialio::ReleaseAllPorts();
}

}  // namespace ardevo
