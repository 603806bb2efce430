#include "win32/console_route.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <thread>

#include "app/utf8.h"
#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"

namespace ardevo::cli::win32 {

namespace {

// The code pages the console had when the program started, for the control handler, which
// the system calls on a thread of its own and without any context of the program's.
struct CodePages {
    UINT input = 0;
    UINT output = 0;
};
CodePages g_found;

void RestoreCodePages() {
    if (g_found.input != 0) {
        SetConsoleCP(g_found.input);
    }
    if (g_found.output != 0) {
        SetConsoleOutputCP(g_found.output);
    }
}

BOOL WINAPI OnControl(DWORD) {
    RestoreCodePages();
    return FALSE;  // and the system ends the program as it would have
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the next read completes.
std::size_t UnfinishedTail(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        if (utf8::IsContinuation(bytes[size - back])) {
            continue;  // look further back for its lead
        }
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

void WriteWide(HANDLE console, const std::string& utf8) {
    const std::wstring wide = ardevo::win32::WideFromUtf8(utf8);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, next, left, &written, nullptr) || written == 0) {
            return;
        }
        next += written;
        left -= written;
    }
}

}  // namespace

// One or both of the C library's standard streams, which share a pipe when they share the
// console, so that their lines stay in the order they were written.
struct ConsoleRoute::Route {
    HANDLE read = nullptr;
    HANDLE console = nullptr;  // the first stream's console, through its saved descriptor
    int fds[2] = {-1, -1};
    int saved[2] = {-1, -1};  // the streams' own descriptors, kept for the end
    std::thread writer;

    explicit Route(std::initializer_list<int> streams) {
        HANDLE write = nullptr;
        if (!CreatePipe(&read, &write, nullptr, 0)) {
            read = nullptr;
            return;
        }
        const int pipe = _open_osfhandle(reinterpret_cast<intptr_t>(write), _O_WRONLY);
        if (pipe < 0) {
            CloseHandle(write);
            CloseHandle(read);
            read = nullptr;
            return;
        }
        int i = 0;
        for (const int fd : streams) {
            std::fflush(fd == 1 ? stdout : stderr);
            saved[i] = _dup(fd);
            fds[i] = fd;
            _dup2(pipe, fd);
            ++i;
        }
        _close(pipe);
        console = reinterpret_cast<HANDLE>(_get_osfhandle(saved[0]));
        // The C library also made the pipe the process's standard handle; the program's own
        // question whether a person's console is there looks at that handle.
        StandardHandlesFrom(saved);
        // Each printf reaches the pipe at once, as it reached the console.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        writer = std::thread([this] { Pump(); });
    }

    void Pump() {
        std::string pending;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            pending.append(buffer, got);
            const std::size_t keep = UnfinishedTail(pending);
            WriteWide(console, pending.substr(0, pending.size() - keep));
            pending.erase(0, pending.size() - keep);
        }
        WriteWide(console, pending);
    }

    ~Route() {
        if (read == nullptr) {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Putting the streams back closes the pipe's last writing ends: the writer reads to
        // the end and stops.
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                _dup2(saved[i], fds[i]);
            }
        }
        StandardHandlesFrom(fds);
        writer.join();
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                _close(saved[i]);
            }
        }
        CloseHandle(read);
    }

    void StandardHandlesFrom(const int (&descriptors)[2]) const {
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                SetStdHandle(fds[i] == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE,
                             reinterpret_cast<HANDLE>(_get_osfhandle(descriptors[i])));
            }
        }
    }
};

ConsoleRoute::ConsoleRoute() {
    g_found = {GetConsoleCP(), GetConsoleOutputCP()};
    SetConsoleCtrlHandler(&OnControl, TRUE);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(in)) {
        SetConsoleCP(CP_UTF8);
    }
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool outConsole = IsConsole(out);
    const bool errConsole = IsConsole(err);
    if (outConsole && errConsole) {
        m_out = std::make_unique<Route>(std::initializer_list<int>{1, 2});
    } else if (outConsole) {
        m_out = std::make_unique<Route>(std::initializer_list<int>{1});
    } else if (errConsole) {
        m_err = std::make_unique<Route>(std::initializer_list<int>{2});
    }
}

ConsoleRoute::~ConsoleRoute() {
    m_out.reset();
    m_err.reset();
    RestoreCodePages();
    SetConsoleCtrlHandler(&OnControl, FALSE);
}

}  // namespace ardevo::cli::win32
