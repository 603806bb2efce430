// ardevo-cli.exe in a console of its own, as a person runs it: the umlauts it prints show
// right, and the console keeps the code pages it had, also when the program is broken off.
// Run as ardevo_console_check.exe cli=PATH port=COMn, with a command-family balance holding
// the line "Größe 5 kg" on the port and the German language stored.
#include <string>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "check.h"
#include "version_resource.h"

namespace {

constexpr UINT kFound = 437;  // the console's code pages before the program runs

// Ignores the Ctrl+Break this program sends to the console; the program under test, which has
// its own handler, is not told to ignore it, as SetConsoleCtrlHandler(nullptr) would tell it.
BOOL WINAPI KeepRunning(DWORD) {
    return TRUE;
}

std::wstring ScreenText() {
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::wstring text;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        text.assign(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(out, text.data(), static_cast<DWORD>(text.size()), {0, 0},
                                    &got);
        text.resize(got);
    }
    CloseHandle(out);
    return text;
}

// The screen's text without the blanks that fill its lines, for a report.
std::string Shown(const std::wstring& screen) {
    std::wstring text;
    bool blank = false;
    for (const wchar_t c : screen) {
        if (c != L' ' || !blank) {
            text += c;
        }
        blank = c == L' ';
    }
    return ardevo::win32::Utf8FromWide(text);
}

void ClearScreen() {
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(out, &info)) {
        DWORD written = 0;
        FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y,
                                    {0, 0}, &written);
        SetConsoleCursorPosition(out, {0, 0});
    }
    CloseHandle(out);
}

HANDLE OpenConsole(const wchar_t* name) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherited, OPEN_EXISTING, 0, nullptr);
}

// Starts the program in this console with the given arguments, its standard handles the
// console's, as a command prompt starts it (this program's own go to the test's log).
PROCESS_INFORMATION Start(const std::wstring& arguments) {
    std::wstring command =
        L"\"" + ardevo::win32::WideFromUtf8(check::Option("cli")) + L"\" " + arguments;
    HANDLE in = OpenConsole(L"CONIN$");
    HANDLE out = OpenConsole(L"CONOUT$");
    HANDLE err = OpenConsole(L"CONOUT$");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        process.hProcess = nullptr;
    }
    for (HANDLE h : {in, out, err}) {
        CloseHandle(h);
    }
    return process;
}

DWORD Finish(PROCESS_INFORMATION& process, DWORD ms) {
    DWORD status = 0xFFFFFFFF;
    if (process.hProcess != nullptr && WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &status);
    }
    if (process.hProcess != nullptr) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return status;
}

bool Setup() {
    FreeConsole();
    if (!AllocConsole()) {
        check::Fail("no console of its own", __FILE__, __LINE__);
        return false;
    }
    SetConsoleCtrlHandler(&KeepRunning, TRUE);
    SetConsoleCP(kFound);
    SetConsoleOutputCP(kFound);
    return GetConsoleCP() == kFound && GetConsoleOutputCP() == kFound;
}

}  // namespace

CHECK_CASE("console: the lines read show their umlauts, the code pages stay as found") {
    EXPECT(Setup());
    ClearScreen();
    PROCESS_INFORMATION process = Start(
        L"--model MYD --port " + ardevo::win32::WideFromUtf8(check::Option("port")) + L" get");
    EXPECT(process.hProcess != nullptr);
    EXPECT_EQ(Finish(process, 60000), DWORD{0});
    const std::wstring screen = ScreenText();
    ROW("standard output, through the console");
    if (screen.find(L"Gr\u00f6\u00dfe 5 kg") == std::wstring::npos) {
        check::Fail("the console shows [" + Shown(screen) + "]", __FILE__, __LINE__);
    }
    ROW("the code pages afterwards");
    EXPECT_EQ(GetConsoleCP(), kFound);
    EXPECT_EQ(GetConsoleOutputCP(), kFound);
}

CHECK_CASE("console: a message on standard error shows its umlauts") {
    ClearScreen();
    // A port that does not exist: the German message.
    PROCESS_INFORMATION process = Start(L"--model MYD --port COM57 get");
    EXPECT(process.hProcess != nullptr);
    EXPECT_EQ(Finish(process, 60000), DWORD{3});
    const std::wstring screen = ScreenText();
    if (screen.find(L"Konnte COM Schnittstelle nicht \u00f6ffnen") == std::wstring::npos) {
        check::Fail("the console shows [" + Shown(screen) + "]", __FILE__, __LINE__);
    }
    EXPECT_EQ(GetConsoleCP(), kFound);
    EXPECT_EQ(GetConsoleOutputCP(), kFound);
}

// Ctrl+Break, not Ctrl+C: Wine ends a console program on Ctrl+C with a signal of the host,
// before any of the program's handlers runs, which Windows does not.
CHECK_CASE(
    "console: Ctrl+Break while the program reads typed lines leaves the code pages as found") {
    ClearScreen();
    // Header lines from standard input, which is the console: the program waits for them.
    PROCESS_INFORMATION process = Start(
        L"--model MYD --port " + ardevo::win32::WideFromUtf8(check::Option("port")) + L" set -");
    EXPECT(process.hProcess != nullptr);
    ROW("typed lines come as UTF-8 while it reads them");
    bool reading = false;
    for (int i = 0; i < 300 && !reading; ++i) {
        Sleep(50);
        // Wine's console answers the code page from what this process last learnt of it;
        // talking to the console brings that up to date.
        ScreenText();
        reading = GetConsoleCP() == CP_UTF8;
    }
    EXPECT(reading);
    ROW("Ctrl+Break ends it");
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    EXPECT(Finish(process, 20000) != 0xFFFFFFFF);
    ROW("the code pages afterwards");
    ScreenText();
    EXPECT_EQ(GetConsoleCP(), kFound);
    EXPECT_EQ(GetConsoleOutputCP(), kFound);
}

CHECK_CASE("resources: ardevo-cli.exe has the version resource of the project's version") {
    ExpectVersionResource(ardevo::win32::WideFromUtf8(check::Option("cli")));
}

CHECK_CASE("resources: ardevo-cli.exe has the icon and its manifest") {
    const std::wstring exe = ardevo::win32::WideFromUtf8(check::Option("cli"));
    const ResourceImage image(exe);
    HMODULE module = image.Module();
    if (module == nullptr) {
        return;
    }
    ROW("icon 128");
    EXPECT(FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14)) != nullptr);
    ROW("manifest");
    const std::string manifest = image.Manifest();
    EXPECT(manifest.find("<longPathAware") != std::string::npos);
    EXPECT(manifest.find(">UTF-8</activeCodePage>") != std::string::npos);
    std::size_t systems = 0;
    for (std::size_t at = manifest.find("<supportedOS"); at != std::string::npos;
         at = manifest.find("<supportedOS", at + 1)) {
        ++systems;
    }
    EXPECT_EQ(systems, std::size_t{4});
}
