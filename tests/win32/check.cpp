/*
 * Runs the registered cases one after another and turns their outcome into printed lines and an
 * exit code. Case bodies report through Fail, SetRow and Skip, which only write to the globals
 * below; main clears the row, failure count and skip reason before each case and judges them after
 * it. Options are read once, before the first case, and stay for the whole run.
 */
#include "check.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace check {
namespace {

std::string g_row;
int g_caseFailures = 0;
std::string g_skipped;
std::map<std::string, std::string> g_options;

}  // namespace

// Cases register during static initialization, whose order across source files is not fixed; a
// local static is built on first use, whichever file comes first.
std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

void SetRow(std::string row) {
    g_row = std::move(row);
}

void Fail(const std::string& what, const char* file, int line) {
    ++g_caseFailures;
    const char* base = std::strrchr(file, '/');
    std::printf("    %s:%d: %s%s%s\n", base != nullptr ? base + 1 : file, line,
                g_row.empty() ? "" : "[", g_row.c_str(), g_row.empty() ? "" : "] ");
    std::printf("        %s\n", what.c_str());
}

// Bytes outside printable ASCII (and the quote) as \xNN, so a code page mix-up shows.
std::string Show(const std::string& text) {
    std::string out = "\"";
    // With a signed char, 0xF6 would be negative and print as FFFFFFF6.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

void Skip(const std::string& why) {
    g_skipped = why;
}

std::string Option(const std::string& name) {
    const auto it = g_options.find(name);
    return it == g_options.end() ? std::string() : it->second;
}

}  // namespace check

// Usage: win32_backends_check [name=value ...] [case-name-prefix]
int main(int argc, char** argv) {
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq != std::string::npos) {
            check::g_options[arg.substr(0, eq)] = arg.substr(eq + 1);
        } else {
            only = arg;
        }
    }
    int failed = 0;
    int passed = 0;
    for (const check::Case& c : check::Cases()) {
        if (!only.empty() && std::string(c.name).rfind(only, 0) != 0) {
            continue;
        }
        check::g_row.clear();
        check::g_caseFailures = 0;
        check::g_skipped.clear();
        std::printf("RUN  %s\n", c.name);
        std::fflush(stdout);
        c.run();
        // A failure outweighs a skip, and a skipped case counts as neither passed nor failed.
        if (!check::g_skipped.empty() && check::g_caseFailures == 0) {
            std::printf("SKIP %s: %s\n", c.name, check::g_skipped.c_str());
            continue;
        }
        std::printf("%s %s\n", check::g_caseFailures == 0 ? "PASS" : "FAIL", c.name);
        std::fflush(stdout);
        (check::g_caseFailures == 0 ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // A prefix that matches no case, or a run of nothing but skips, also exits with 1.
    return failed == 0 && passed > 0 ? 0 : 1;
}
