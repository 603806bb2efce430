// Start-up to the first painted frame, measured from outside and the same way for every
// program: the clock starts before CreateProcess and stops when a visible top-level window of
// the new process and all its child windows have nothing left to paint. The programs run in
// turns, side by side, so that both see the same machine.
//
// Usage: ardevo-bench-first-frame runs=N NAME=PATH NAME=PATH ...
// Prints each program's median and fastest start-up, the ratio of the first to the second
// (and of any further one to the second), and each file's size.

#include "app/win32/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Program {
    std::string name;
    std::wstring path;
    std::vector<double> ms;
};

struct Search {
    DWORD process;
    HWND found = nullptr;
};

bool NothingToPaint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) {
        return false;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && !NothingToPaint(child)) {
            return false;
        }
    }
    return true;
}

BOOL CALLBACK FindPainted(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) && NothingToPaint(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

double Now() {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// One start; -1 when no window was painted within 30 s.
double StartUp(const std::wstring& path) {
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = Now();
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return -1;
    }
    double result = -1;
    while (Now() - start < 30000) {
        Search search{info.dwProcessId};
        EnumWindows(&FindPainted, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            result = Now() - start;
            break;
        }
        if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) {
            break;
        }
    }
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        if (arg.substr(0, eq) == "runs") {
            runs = std::max(1, std::atoi(arg.c_str() + eq + 1));
        } else {
            const std::string path = arg.substr(eq + 1);
            programs.push_back({arg.substr(0, eq), std::wstring(path.begin(), path.end()), {}});
        }
    }
    if (programs.size() < 2) {
        std::fprintf(stderr, "usage: ardevo-bench-first-frame runs=N NAME=PATH NAME=PATH\n");
        return 2;
    }
    for (Program& p : programs) {
        StartUp(p.path);  // a warm-up start each, not counted: the first start loads the files
    }
    for (int run = 0; run < runs; ++run) {
        for (Program& p : programs) {
            const double ms = StartUp(p.path);
            if (ms < 0) {
                std::printf("%s: no painted window\n", p.name.c_str());
                return 1;
            }
            p.ms.push_back(ms);
        }
    }
    for (const Program& p : programs) {
        std::printf("%-24s median %7.1f ms  fastest %7.1f ms  (%d runs)  file %lld bytes\n",
                    p.name.c_str(), Median(p.ms), *std::min_element(p.ms.begin(), p.ms.end()), runs,
                    FileSize(p.path));
    }
    const double ratio = Median(programs[0].ms) / Median(programs[1].ms);
    std::printf("start-up ratio %s / %s: %.2f x (goal <= 1.3 x): %s\n", programs[0].name.c_str(),
                programs[1].name.c_str(), ratio, ratio <= 1.3 ? "met" : "missed");
    // Any further program is a reference point against the same yardstick.
    for (std::size_t i = 2; i < programs.size(); ++i) {
        std::printf("start-up ratio %s / %s: %.2f x\n", programs[i].name.c_str(),
                    programs[1].name.c_str(), Median(programs[i].ms) / Median(programs[1].ms));
    }
    const long long size = FileSize(programs[0].path);
    std::printf("%s size: %.0f KiB (goal < 1024 KiB): %s\n", programs[0].name.c_str(),
                static_cast<double>(size) / 1024.0,
                size >= 0 && size < 1024 * 1024 ? "met" : "missed");
    return 0;
}
