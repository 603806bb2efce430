#pragma once
// Working another program's windows the way a person's tools do: by window messages and
// control ids only. Every wait is bounded; a window that does not come is reported, not
// waited for forever.

#include <string>
#include <vector>

#include "app/win32/windows_api.h"

namespace driver {

// The program under test, started with CreateProcessW; ended (if still running) on
// destruction.
class Program {
public:
    explicit Program(const std::wstring& exe);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();
    bool Started() const { return m_process != nullptr; }
    DWORD Id() const { return m_id; }
    // Waits for the process to end; returns its exit status, or -1 after `ms`.
    long WaitForExit(DWORD ms);
    bool Running() const;
    HANDLE Handle() const { return m_process; }

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// A visible top-level dialog of the process with this caption (any caption when empty) that is
// not in `except`; waits up to `ms`. Null when none came.
HWND WaitForDialog(const Program& program, const std::wstring& caption, DWORD ms = 10000,
                   const std::vector<HWND>& except = {});
// Every visible top-level dialog of the process.
std::vector<HWND> Dialogs(const Program& program);
// A wait of seconds is for what must come: on a loaded machine Wine may take three times as
// long, and a longer bound costs nothing when it comes. A short wait is for what must not
// come, and stays as short.
constexpr DWORD Patience(DWORD ms) {
    return ms >= 3000 ? 3 * ms : ms;
}
// Polls `done` every 20 ms for up to `ms` (with patience); true as soon as it holds.
template <typename Condition>
bool WaitUntil(Condition done, DWORD ms = 10000) {
    const ULONGLONG end = GetTickCount64() + Patience(ms);
    for (;;) {
        if (done()) {
            return true;
        }
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(20);
    }
}
// Waits until the window is gone; false after `ms`.
bool WaitGone(HWND window, DWORD ms = 10000);

std::string Text(HWND window);  // UTF-8, through WM_GETTEXT
std::string ItemText(HWND dialog, int id);
std::vector<std::string> ListEntries(HWND list);
std::string ListSelection(HWND list);  // empty when nothing is selected
std::wstring Wide(const std::string& utf8);

// What a person does, posted so that a modal box the program opens does not block the driver.
void Pick(HWND dialog, int listId, const std::string& entry);  // select, notify, close up
void Click(HWND dialog, int buttonId);
void Type(HWND edit, const std::string& utf8);  // one WM_CHAR per character
void SetText(HWND edit, const std::string& utf8);

// The window's rectangle in its parent's client coordinates (the screen's for a top level).
RECT RectInParent(HWND window);

// A message box: its text and which of the standard buttons it has.
struct Box {
    HWND window = nullptr;
    std::string text;
    bool ok = false, yes = false, no = false;
    bool hasIcon = false;
};
Box WaitForBox(const Program& program, const std::wstring& caption, DWORD ms = 10000);
void Answer(const Box& box, int buttonId);

// The texts of the tools of a tooltip control in the other process, by tool window.
struct Tool {
    HWND window;
    std::string text;
};
std::vector<Tool> ToolTipTools(const Program& program, HWND toolTip);
// The process's tooltip controls owned by `owner`.
std::vector<HWND> ToolTipsOf(const Program& program, HWND owner);

// The window as it is on the screen, as a 24-bit BMP file.
bool SaveScreenshot(HWND window, const std::wstring& path);

}  // namespace driver
