// Figures for the serial link: the CPU a long ReadLine wait costs on a silent line, and the wall
// time of a port sweep (Probe of COM1..COM100) with a handful of pseudo-terminals mapped.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"

namespace {

using Steady = std::chrono::steady_clock;

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

void SilentReadLine(const char* label, bool withIdleHook) {
    ardevo::test::PtyPair pty;
    ardevo::test::ScopedEnv env(ardevo::serialio::kPortsVariable, "COM7=" + pty.SlavePath());
    CSerialPort port;
    if (port.Open("COM7", 0, 0) != 0) {
        std::printf("%s: cannot open the pseudo-terminal (%u)\n", label, port.LastError);
        return;
    }
    int idleCalls = 0;
    if (withIdleHook) {
        port.SetIdleHook([&idleCalls] { ++idleCalls; });
    }
    std::string line;
    const double cpu = CpuMs();
    const auto start = Steady::now();
    const bool ended = port.ReadLine(line, 5000);
    const double wall = MsSince(start);
    const double used = CpuMs() - cpu;
    std::printf("%s: result %s, wall %.0f ms, CPU %.2f ms (%.3f %% of wall; goal < 1 %%)", label,
                ended ? "line" : "time-out", wall, used, 100.0 * used / wall);
    if (withIdleHook) {
        std::printf(", idle hook called %d times", idleCalls);
    }
    std::printf("\n");
}

void ProbeSweep() {
    const int mapped[] = {3, 7, 12, 40, 99};
    std::vector<std::unique_ptr<ardevo::test::PtyPair>> ptys;
    std::string variable;
    for (int number : mapped) {
        ptys.push_back(std::make_unique<ardevo::test::PtyPair>());
        variable += ardevo::ComName(number) + "=" + ptys.back()->SlavePath() + ";";
    }
    ardevo::test::ScopedEnv env(ardevo::serialio::kPortsVariable, variable);
    // The window's map: one for the run, so the sweep lists the machine's devices once.
    ardevo::serialio::DevicePortMap ports(nullptr);
    for (int sweep = 0; sweep < 3; ++sweep) {
        int listed = 0;
        const auto start = Steady::now();
        // As the window sweeps: one look for other holders serves every name.
        const ardevo::serialio::HolderRun run(ports.Holders());
        for (int n = ardevo::kFirstComNumber; n <= ardevo::kLastComNumber; ++n) {
            if (CSerialPort::Probe(ardevo::ComName(n), ports) != ardevo::kProbeMissing) {
                ++listed;
            }
        }
        std::printf(
            "probe sweep COM1..COM100 (%s): %.2f ms, %d ports listed "
            "(%zu mapped by ARDEVO_PORTS; goal < 20 ms)\n",
            sweep == 0 ? "fresh device listing" : "within the listing's lifetime", MsSince(start),
            listed, ptys.size());
    }
}

}  // namespace

int main() {
    SilentReadLine("ReadLine 5 s on a silent pty", false);
    SilentReadLine("ReadLine 5 s on a silent pty, idle hook set", true);
    ProbeSweep();
    return 0;
}
