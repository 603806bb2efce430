#pragma once
// The benchmarks' processes: virtual balances on pseudo-terminals and timed runs of a program,
// side by side in one run of the benchmark.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace ardevo::bench {

struct Sim {
    pid_t pid = -1;
    int stdinWrite = -1;
    std::string ports;  // "COMn=/dev/pts/N"
};

inline std::vector<char*> Argv(const char* program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Starts ardevo-balance-sim and waits for the line that maps its COM name.
inline Sim StartSim(const char* path, const std::vector<std::string>& args) {
    int in[2], out[2];
    Sim sim;
    // Close-on-exec, so that a later balance does not inherit this one's input and keep it
    // alive after StopSim.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        return sim;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv = Argv(path, args);
    posix_spawn(&sim.pid, path, &actions, nullptr, argv.data(), environ);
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

inline void StopSim(Sim& sim) {
    close(sim.stdinWrite);  // the end of input ends the balance
    waitpid(sim.pid, nullptr, 0);
}

struct Timed {
    double ms = 0;    // wall time
    int status = -1;  // exit status, -1 when it did not exit
    rusage usage{};   // of the program alone
};

// Runs `path` once with its output thrown away.
inline Timed RunProgram(const char* path, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = Argv(path, args);
    Timed t;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    posix_spawn(&pid, path, &actions, nullptr, argv.data(), environ);
    int raw = 0;
    wait4(pid, &raw, 0, &t.usage);
    t.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    t.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return t;
}

inline double CpuMs(const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

}  // namespace ardevo::bench
