#pragma once
// Ends the process cleanly when it is told to end while a port is open: Ctrl-C, kill, a closed
// terminal or session (SIGINT, SIGTERM, SIGHUP on Linux; Ctrl-C, Ctrl-Break, a closed console,
// logoff and shutdown on Windows). Every open port gets its line settings back, drops its
// exclusive use and is closed; then the process ends with 128 + the signal's number (130 for
// an interrupt, 143 for a termination, 129 for a hang-up).

namespace ardevo {

// Installs the handlers for its lifetime; the previous ones come back when it ends. One at a
// time, in the program's entry.
class PortReleaseGuard {
public:
    PortReleaseGuard();
    ~PortReleaseGuard();
    PortReleaseGuard(const PortReleaseGuard&) = delete;
    PortReleaseGuard& operator=(const PortReleaseGuard&) = delete;
};

// The same release without ending the process, for a window told by message that its session
// ends (WM_ENDSESSION on Windows), after which the system ends the program itself.
void ReleaseOpenPorts();

inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitTerminated = 143;
inline constexpr int kExitHungUp = 129;

}  // namespace ardevo
