// Many balances in one run of ardevo-cli batch, side by side with a yardstick measured in the
// same run: virtual balances that wait 100 ms before every answer, as real ones do.
//  - 16 command-family balances set with backup and verify, against one such balance;
//  - 8 print-key balances set, against the least time their protocol allows;
//  - 64 balances set at once: the program's CPU per balance and its memory, against one.
// Prints figures and ratios; never fails on them.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "processes.h"

namespace {

using ardevo::bench::CpuMs;
using ardevo::bench::RunProgram;
using ardevo::bench::Sim;
using ardevo::bench::Timed;

constexpr int kAnswerDelayMs = 100;
const std::vector<std::string> kLines{"ZOLM Labor", "Raum 4", "", "Waage 7", ""};

class Fleet {
public:
    Fleet(const char* model, int count) {
        for (int i = 0; i < count; ++i) {
            m_sims.push_back(ardevo::bench::StartSim(
                ARDEVO_SIM_PATH, {"--model", model, "--com", std::to_string(i + 1), "--delay",
                                  std::to_string(kAnswerDelayMs)}));
        }
        std::string ports;
        for (const Sim& s : m_sims) {
            ports += (ports.empty() ? "" : ";") + s.ports;
        }
        setenv("ARDEVO_PORTS", ports.c_str(), 1);
        m_model = model;
    }
    ~Fleet() {
        for (Sim& s : m_sims) {
            ardevo::bench::StopSim(s);
        }
    }
    // A manifest for the first `rows` balances.
    std::string Manifest(const std::string& dir, int rows) const {
        const std::string path = dir + "/m" + std::to_string(rows) + m_model + ".csv";
        std::ofstream out(path, std::ios::binary);
        out << "port;model;line1;line2;line3;line4;line5\r\n";
        for (int i = 0; i < rows; ++i) {
            out << "COM" << i + 1 << ";" << m_model;
            for (const std::string& l : kLines) {
                out << ";" << l;
            }
            out << "\r\n";
        }
        return path;
    }

private:
    std::vector<Sim> m_sims;
    std::string m_model;
};

// The median run of `rounds`; a run that failed is counted.
Timed Median(const std::vector<std::string>& args, int rounds, int& failures) {
    std::vector<Timed> runs;
    for (int i = 0; i < rounds; ++i) {
        runs.push_back(RunProgram(ARDEVO_CLI_PATH, args));
        failures += runs.back().status != 0 ? 1 : 0;
    }
    std::sort(runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
    return runs[runs.size() / 2];
}

void Report(const char* what, double value, const char* unit, double yardstick, const char* against,
            double goal, int failures) {
    const double ratio = value / yardstick;
    std::printf("%-44s %9.1f %-4s %-30s %9.1f  %6.3f x  goal <= %.2f x %s%s\n", what, value, unit,
                against, yardstick, ratio, goal, ratio <= goal ? "met" : "MISSED",
                failures ? "  (FAILED RUNS)" : "");
}

void CommandFamily(const std::string& dir, int rounds) {
    Fleet fleet("MYD", 16);
    int failures = 0;
    const Timed one =
        Median({"batch", "set", fleet.Manifest(dir, 1), "--verify"}, rounds, failures);
    const Timed all =
        Median({"batch", "set", fleet.Manifest(dir, 16), "--verify"}, rounds, failures);
    Report("16 command-family sets, backup + verify", all.ms, "ms", one.ms, "one balance, same run",
           1.5, failures);
    // The CPU a balance costs in the batch, against one `set --verify` of one balance.
    std::vector<std::string> single = {"--model", "MYD", "--port", "COM1", "set", "--verify"};
    single.insert(single.end(), kLines.begin(), kLines.end());
    const Timed alone = Median(single, rounds, failures);
    Report("16 in a batch, CPU per balance", CpuMs(all.usage) / 16, "ms", CpuMs(alone.usage),
           "one set --verify, CPU", 2.0, failures);
}

// What a print-key set cannot be faster than: per line the balance's echo delay, 200 ms, 5 ms
// a record byte (the digit, the line, CR LF) and 1000 ms.
double PrintKeyLeast() {
    double ms = 0;
    for (const std::string& l : kLines) {
        ms += kAnswerDelayMs + 200 + 5.0 * double(1 + l.size() + 2) + 1000;
    }
    return ms;
}

void PrintKeyFamily(const std::string& dir, int rounds) {
    Fleet fleet("317", 8);
    int failures = 0;
    const Timed all = Median({"batch", "set", fleet.Manifest(dir, 8)}, rounds, failures);
    Report("8 print-key sets", all.ms, "ms", PrintKeyLeast(), "least possible time", 1.05,
           failures);
}

void SixtyFour(const std::string& dir) {
    Fleet fleet("MYD", 64);
    int failures = 0;
    const Timed one = Median({"batch", "set", fleet.Manifest(dir, 1), "--verify"}, 1, failures);
    const Timed all = Median({"batch", "set", fleet.Manifest(dir, 64), "--verify"}, 1, failures);
    const double cpuOne = CpuMs(one.usage), cpuAll = CpuMs(all.usage);
    std::printf("%-44s %9.1f ms  wall, one balance %.1f ms (%.3f x)%s\n",
                "64 command-family sets at once, + verify", all.ms, one.ms, all.ms / one.ms,
                failures ? "  (FAILED RUNS)" : "");
    std::printf("%-44s %9.2f ms  CPU per balance (%.1f ms in all); one balance alone %.2f ms\n", "",
                cpuAll / 64, cpuAll, cpuOne);
    const double kib1 = double(one.usage.ru_maxrss), kib64 = double(all.usage.ru_maxrss);
    std::printf("%-44s %9.1f MiB peak; one balance %.1f MiB: %.1f KiB more per balance\n", "",
                kib64 / 1024, kib1 / 1024, (kib64 - kib1) / 63);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char dir[] = "/tmp/ardevo-bench-batch-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return 1;
    }
    // Never the user's settings or audit trail.
    setenv("XDG_CONFIG_HOME", dir, 1);
    setenv("XDG_STATE_HOME", dir, 1);
    std::printf(
        "ardevo-cli batch against virtual balances that answer after %d ms (median of %d)\n",
        kAnswerDelayMs, rounds);
    CommandFamily(dir, rounds);
    PrintKeyFamily(dir, rounds);
    SixtyFour(dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
