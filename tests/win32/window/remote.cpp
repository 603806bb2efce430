/*
 * Drives the windows of another running program from the test's process. Program starts it and
 * holds its process handle; windows are then found by process id and class name. Questions go
 * through Send, which waits for the answer up to a limit, while clicks, typed characters and
 * answers to boxes are posted, so a modal dialog they open does not hold the driver. After a
 * posted action the caller has to wait for its effect, for example with WaitForDialog or WaitGone.
 */
#include "remote.h"

#include <commctrl.h>

#include <cstdio>

#include "app/win32/utf16.h"

namespace driver {
namespace {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

constexpr UINT kSendTimeoutMs = 5000;

// When the window does not answer in time, result keeps its 0, which Text and ListEntries turn
// into an empty text or list.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, Patience(kSendTimeoutMs),
                        &result);
    return static_cast<LRESULT>(result);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Carries the wanted process and class into the EnumWindows callback and the matches out of it.
// className is borrowed and must outlive the search.
struct Search {
    DWORD process;
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) &&
        ClassOf(window) == search->className) {
        search->found.push_back(window);
    }
    // TRUE keeps the enumeration going after a match, so that further windows are collected too.
    return TRUE;
}

std::vector<HWND> TopLevels(const Program& program, const wchar_t* className, bool visibleOnly) {
    Search search{program.Id(), className, {}};
    if (visibleOnly) {
        EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // Tooltip controls are hidden while they show nothing.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == program.Id() && ClassOf(w) == className) {
            search.found.push_back(w);
        }
    }
    return search.found;
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
    return WideFromUtf8(utf8);
}

Program::Program(const std::wstring& exe) {
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // the command line, so it needs a buffer of its own.
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
        // Nothing here uses the thread handle; the process handle stays open for waiting, reading
        // memory and ending the program.
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_id = info.dwProcessId;
    }
}

Program::~Program() {
    if (m_process == nullptr) {
        return;
    }
    if (Running()) {
        TerminateProcess(m_process, 99);
        // TerminateProcess returns before the process is gone, so wait for the end before the
        // handle is closed.
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

// -1 means that there is no process or that it did not end within the limit.
long Program::WaitForExit(DWORD ms) {
    if (m_process == nullptr || WaitForSingleObject(m_process, Patience(ms)) != WAIT_OBJECT_0) {
        return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(m_process, &status);
    return static_cast<long>(status);
}

bool Program::Running() const {
    // A wait of 0 ms asks for the state without blocking.
    return m_process != nullptr && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Dialogs(const Program& program) {
    // #32770 is the system's window class for dialogs, message boxes included.
    return TopLevels(program, L"#32770", true);
}

// Polls until a visible dialog matches; an empty caption accepts whichever comes first. Dialogs in
// except are passed over, so a new one can be told from one already open with the same caption.
// Null when time runs out.
HWND WaitForDialog(const Program& program, const std::wstring& caption, DWORD ms,
                   const std::vector<HWND>& except) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : Dialogs(program)) {
                bool excluded = false;
                for (HWND e : except) {
                    excluded = excluded || e == dialog;
                }
                if (!excluded && (caption.empty() || Wide(Text(dialog)) == caption)) {
                    found = dialog;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

bool WaitGone(HWND window, DWORD ms) {
    // A hidden window counts as gone, even if its handle still exists.
    return WaitUntil([window] { return !IsWindow(window) || !IsWindowVisible(window); }, ms);
}

std::string Text(HWND window) {
    const auto length = Send(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more for the closing zero: "Save" needs 5. The announced length may be larger
    // than the text, so the size is then cut to what was really copied.
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const auto got = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return Utf8FromWide(text);
}

std::string ItemText(HWND dialog, int id) {
    return Text(GetDlgItem(dialog, id));
}

static std::string Entry(HWND list, LRESULT index) {
    // CB_GETLBTEXT takes no buffer size, so the length must be asked first. A bad index gives a
    // negative length and an empty entry.
    const auto length = Send(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got =
        Send(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return Utf8FromWide(text);
}

std::vector<std::string> ListEntries(HWND list) {
    std::vector<std::string> entries;
    const auto count = Send(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        entries.push_back(Entry(list, i));
    }
    return entries;
}

std::string ListSelection(HWND list) {
    const auto index = Send(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? std::string() : Entry(list, index);
}

void Pick(HWND dialog, int listId, const std::string& entry) {
    HWND list = GetDlgItem(dialog, listId);
    const std::vector<std::string> entries = ListEntries(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entry) {
            // CB_SETCURSEL does not notify the dialog, so the selection change must be posted
            // separately for the program to react.
            Send(list, CB_SETCURSEL, i, 0);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            // A click in the open list closes it.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_CLOSEUP),
                         reinterpret_cast<LPARAM>(list));
            return;
        }
    }
    // With no such entry the selection stays as it was; the caller gets no result, just this line
    // in the output.
    std::printf("    driver: list %d has no entry \"%s\"\n", listId, entry.c_str());
}

void Click(HWND dialog, int buttonId) {
    PostMessageW(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

void Type(HWND edit, const std::string& utf8) {
    // One message for each UTF-16 unit, so a character outside the basic plane goes as two. The 1
    // is the repeat count. Unlike SetText, this returns before the control has handled the text.
    for (const wchar_t c : Wide(utf8)) {
        PostMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
}

void SetText(HWND edit, const std::string& utf8) {
    const std::wstring wide = Wide(utf8);
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

RECT RectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    HWND parent = GetParent(window);
    // For a popup window GetParent may return the owner, so the style is tested too. A child at
    // screen position 110,220 in a client area starting at 100,200 gives 10,20; other windows keep
    // screen coordinates.
    if (parent != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

Box WaitForBox(const Program& program, const std::wstring& caption, DWORD ms) {
    Box box;
    box.window = WaitForDialog(program, caption, ms);
    if (box.window == nullptr) {
        return box;
    }
    // The box's text is the static control with the platform's "no id" of 0xFFFF.
    box.text = ItemText(box.window, 0xFFFF);
    box.ok = GetDlgItem(box.window, IDOK) != nullptr;
    box.yes = GetDlgItem(box.window, IDYES) != nullptr;
    box.no = GetDlgItem(box.window, IDNO) != nullptr;
    for (HWND child = GetWindow(box.window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // The low style bits hold one type number, not separate flags. A plain test for SS_ICON,
        // which is 3, would also match centred (1) and right-aligned (2) text.
        if (ClassOf(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child)) {
            box.hasIcon = true;
        }
    }
    return box;
}

void Answer(const Box& box, int buttonId) {
    // This is the message the button itself would send to the box when clicked.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.window, buttonId)));
}

std::vector<HWND> ToolTipsOf(const Program& program, HWND owner) {
    std::vector<HWND> tips;
    // Hidden windows must be included, and a tooltip is a popup tied to its window as owner, not a
    // child of it.
    for (HWND tip : TopLevels(program, TOOLTIPS_CLASSW, false)) {
        if (GetWindow(tip, GW_OWNER) == owner) {
            tips.push_back(tip);
        }
    }
    return tips;
}

// TTM_ENUMTOOLSW writes into the caller's memory, so the structure and the text buffer live
// in the other process.
std::vector<Tool> ToolTipTools(const Program& program, HWND toolTip) {
    std::vector<Tool> tools;
    constexpr std::size_t kTextChars = 1024;
    const std::size_t size = sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t);
    // One block serves all the tools: the structure first, then room for 1024 characters. The
    // structure is copied byte for byte, so both processes need the same pointer size.
    auto* remote = static_cast<char*>(
        VirtualAllocEx(program.Handle(), nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (remote == nullptr) {
        return tools;
    }
    const auto count = Send(toolTip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
        const wchar_t empty = 0;
        WriteProcessMemory(program.Handle(), remote, &info, sizeof info, nullptr);
        // Empties the text before each question, so that a tool which writes none does not show
        // the text of the tool before it.
        WriteProcessMemory(program.Handle(), info.lpszText, &empty, sizeof empty, nullptr);
        if (!Send(toolTip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                  reinterpret_cast<LPARAM>(remote))) {
            continue;
        }
        TTTOOLINFOW back{};
        ReadProcessMemory(program.Handle(), remote, &back, sizeof back, nullptr);
        std::wstring text;
        // The control may put another pointer here, such as its mark for a text asked by callback.
        // The text is then not in the block and stays empty.
        if (back.lpszText == info.lpszText) {
            std::vector<wchar_t> buffer(kTextChars, L'\0');
            // Reading one character less than the buffer holds leaves a closing zero at its end.
            ReadProcessMemory(program.Handle(), info.lpszText, buffer.data(),
                              (kTextChars - 1) * sizeof(wchar_t), nullptr);
            text = buffer.data();
        }
        // uId is a window handle for tools registered with TTF_IDISHWND.
        tools.push_back({reinterpret_cast<HWND>(back.uId), Utf8FromWide(text)});
    }
    VirtualFreeEx(program.Handle(), remote, 0, MEM_RELEASE);
    return tools;
}

// Copies from the screen, so whatever covers the window shows in the picture as well.
bool SaveScreenshot(HWND window, const std::wstring& path) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file keeps its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GDI may still hold the copy in its batch; it must be finished before the pixels are read
    // through bits.
    GdiFlush();
    SelectObject(memory, old);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes of pixels and a row
    // of 16.
    const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    bool written = false;
    if (copied) {
        if (FILE* out = _wfopen(path.c_str(), L"wb")) {
            // The pixels belong to the bitmap, so they must be written before DeleteObject below.
            written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                      std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                      std::fwrite(bits, imageSize, 1, out) == 1;
            std::fclose(out);
        }
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

}  // namespace driver
