// Wall time of ardevo-cli against ardevo-balance-sim, side by side with what the protocols
// must take: a command-family get and set (nothing to wait for but the answers) and a
// print-key set (five times 1200 ms plus 5 ms a record byte). Prints figures; never fails on them.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sim {
    pid_t pid = -1;
    int stdinWrite = -1;
    std::string ports;
};

Sim StartSim(const std::vector<std::string>& args) {
    int in[2], out[2];
    Sim sim;
    if (pipe(in) != 0 || pipe(out) != 0)
        return sim;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(ARDEVO_SIM_PATH)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn(&sim.pid, ARDEVO_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    sim.stdinWrite = in[1];
    std::string text;
    char c;
    while (read(out[0], &c, 1) == 1) {
        text += c;
        const auto at = text.find("ARDEVO_PORTS=");
        if (at != std::string::npos && text.back() == '\n') {
            sim.ports = text.substr(at + 13, text.size() - at - 14);
            break;
        }
    }
    close(out[0]);
    return sim;
}

void StopSim(Sim& sim) {
    close(sim.stdinWrite);  // the end of input ends the balance
    waitpid(sim.pid, nullptr, 0);
}

// Runs ardevo-cli once, output thrown away; returns milliseconds of wall time.
double RunCli(const std::vector<std::string>& args, int& status) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(ARDEVO_CLI_PATH)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    posix_spawn(&pid, ARDEVO_CLI_PATH, &actions, nullptr, argv.data(), environ);
    int raw = 0;
    waitpid(pid, &raw, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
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
    if (mkdtemp(dir) == nullptr)
        return 1;
    setenv("XDG_CONFIG_HOME", dir, 1);  // never the user's profile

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
    for (const std::string& l : lines)
        recordBytes += 1 + l.size() + 2;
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
    rmdir(dir);
    return 0;
}
