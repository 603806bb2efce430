// Wall time of ardevo-cli against ardevo-balance-sim, side by side with what the protocols
// must take: a command-family get and set (nothing to wait for but the answers) and a
// print-key set (five times 1200 ms plus 5 ms a record byte). Prints figures; never fails on them.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "processes.h"

namespace {

using ardevo::bench::Sim;
using ardevo::bench::StopSim;

Sim StartSim(const std::vector<std::string>& args) {
    return ardevo::bench::StartSim(ARDEVO_SIM_PATH, args);
}

// Runs ardevo-cli once, output thrown away; returns milliseconds of wall time.
double RunCli(const std::vector<std::string>& args, int& status) {
    const ardevo::bench::Timed t = ardevo::bench::RunProgram(ARDEVO_CLI_PATH, args);
    status = t.status;
    return t.ms;
}

struct Figures {
    double median = 0, min = 0, max = 0;
    int failures = 0;
};

Figures Measure(const std::vector<std::string>& args, int runs) {
    std::vector<double> times;
    Figures f;
    for (int i = 0; i < runs; ++i) {
        int status = 0;
        times.push_back(RunCli(args, status));
        f.failures += status != 0 ? 1 : 0;
    }
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    f.min = times.front();
    f.max = times.back();
    return f;
}

void Row(const char* what, const Figures& f, const std::string& goal) {
    std::printf("%-34s %9.1f %9.1f %9.1f   %-28s %s\n", what, f.median, f.min, f.max, goal.c_str(),
                f.failures ? "FAILED RUNS" : "");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    char dir[] = "/tmp/ardevo-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return 1;
    }
    setenv("XDG_CONFIG_HOME", dir, 1);  // never the user's profile
    setenv("XDG_STATE_HOME", dir, 1);   // nor the user's audit trail

    std::printf("%-34s %9s %9s %9s   %s\n", "ardevo-cli against the virtual balance", "median",
                "min", "max", "goal (ms)");
    Sim command = StartSim({"--model", "MYD"});
    setenv("ARDEVO_PORTS", command.ports.c_str(), 1);
    Row("startup only (--list-models)", Measure({"--list-models"}, runs), "(what any run costs)");
    Row("command family: get", Measure({"--model", "MYD", "--port", "COM1", "get"}, runs), "< 50");
    Row("command family: set 5 lines",
        Measure({"--model", "MYD", "--port", "COM1", "set", "Bench 1", "Bench 2", "Bench 3",
                 "Bench 4", "Bench 5"},
                runs),
        "no wait beyond the answers");
    StopSim(command);

    Sim printKey = StartSim({"--model", "RA"});
    setenv("ARDEVO_PORTS", printKey.ports.c_str(), 1);
    const std::vector<std::string> lines{"Bench 1", "Bench 2", "", "Bench 4", ""};
    std::size_t recordBytes = 0;
    for (const std::string& l : lines) {
        recordBytes += 1 + l.size() + 2;
    }
    const double minimum = 5 * 1200.0 + 5.0 * static_cast<double>(recordBytes);
    std::vector<std::string> args{"--model", "RA", "--port", "COM1", "set"};
    args.insert(args.end(), lines.begin(), lines.end());
    const int slowRuns = std::max(1, std::min(runs, 3));
    const Figures f = Measure(args, slowRuns);
    char goal[96];
    std::snprintf(goal, sizeof goal, "min %.0f, <= %.0f (3 %%)", minimum, minimum * 1.03);
    Row("print-key family: set 5 lines", f, goal);
    std::printf("%-34s %8.2f%%  over the mandated minimum (median of %d)\n", "",
                100.0 * (f.median - minimum) / minimum, slowRuns);
    StopSim(printKey);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);  // the settings and the trail the runs left
    return 0;
}
