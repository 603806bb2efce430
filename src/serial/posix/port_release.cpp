#include "serial/port_release.h"

#include <signal.h>
#include <unistd.h>

#include "serial/platform.h"

namespace ardevo {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The handlers that were there before; only the guard's constructor and destructor touch them.
struct sigaction g_previous[3];

// Only async-signal-safe calls: termios, ioctl, flock, close, _exit.
void Release(int signal) {
    serialio::ReleaseAllPorts();
    _exit(128 + signal);
}

}  // namespace

PortReleaseGuard::PortReleaseGuard() {
    struct sigaction action {};
    action.sa_handler = Release;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) {
        sigaddset(&action.sa_mask, signal);  // one release at a time
    }
    for (int i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

PortReleaseGuard::~PortReleaseGuard() {
    for (int i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

void ReleaseOpenPorts() {
    serialio::ReleaseAllPorts();
}

}  // namespace ardevo
