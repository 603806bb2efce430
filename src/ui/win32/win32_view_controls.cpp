// The control side of the Win32 view: texts, lists, edits, the progress bar and the window's
// own menu, icon and size, each by control id.
#include "ui/win32/common_controls.h"

#include "app/win32/utf16.h"
#include "ui/win32/art.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

void Win32View::SetWindowText(int controlId, const std::string& text) {
    SetDlgItemTextW(m_hwnd, controlId, WideFromUtf8(text).c_str());
}

// Works for edits, statics and combo boxes alike. A combo box answers with its selected entry,
// read from the list, and gives an empty string when nothing is selected; other controls give
// their window text.
std::string Win32View::GetWindowText(int controlId) const {
    HWND control = Item(controlId);
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    std::wstring text;
    if (lstrcmpiW(className, WC_COMBOBOXW) == 0) {
        const LRESULT index = SendMessageW(control, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR) {
            return {};
        }
        const LRESULT length = SendMessageW(control, CB_GETLBTEXTLEN, index, 0);
        // The length leaves out the closing null, so the buffer gets one more. The second resize
        // drops it again: "COM1" has length 4, is read into 5 characters and ends at 4. A failed
        // read ends as an empty string.
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
        const LRESULT got =
            SendMessageW(control, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    } else {
        text.resize(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
        // The length asked for beforehand may be larger than the text, so the count really copied
        // decides the final size.
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    }
    return Utf8FromWide(text);
}

void Win32View::EnableWindow(int controlId, bool enable) {
    ::EnableWindow(Item(controlId), enable ? TRUE : FALSE);
}

bool Win32View::IsWindowEnabled(int controlId) const {
    // The leading :: reaches the system's function; without it the name would find this member,
    // which wants a control id.
    return ::IsWindowEnabled(Item(controlId)) != FALSE;
}

ControlRect Win32View::GetWindowRect(int controlId) const {
    RECT r{};
    ::GetWindowRect(Item(controlId), &r);
    // Both corners go from screen to dialog client coordinates. With the client area's origin at
    // (100, 200), a control at (110, 230) is reported at (10, 30).
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void Win32View::SetFocus(int controlId) {
    // TRUE says that wParam is a window handle. Going through the dialog manager also keeps the
    // default button's mark right, which a bare focus change would not.
    SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(controlId)), TRUE);
}

void Win32View::ResetContent(int listId) {
    if (IsListView(listId)) {
        SetRowSource(listId, nullptr);
        return;
    }
    SendDlgItemMessageW(m_hwnd, listId, CB_RESETCONTENT, 0, 0);
    // Tooltips and details are kept by entry index, so they must go with the entries or they would
    // attach to whatever is added next.
    m_itemTips.erase(listId);
    m_itemDetails.erase(listId);
}

int Win32View::AddString(int listId, const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    const auto index = static_cast<int>(SendDlgItemMessageW(
        m_hwnd, listId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    // A sorted list may place the entry among those that already have tooltips.
    auto tips = m_itemTips.find(listId);
    // Keeps index i of the vector on entry i. With tips for A and C, adding B at index 1 puts an
    // empty tip between them. An index beyond the vector's end moves no stored tip, so nothing is
    // inserted.
    if (index >= 0 && tips != m_itemTips.end() &&
        static_cast<std::size_t>(index) <= tips->second.size()) {
        tips->second.insert(tips->second.begin() + index, std::wstring());
    }
    auto details = m_itemDetails.find(listId);
    if (index >= 0 && details != m_itemDetails.end() &&
        static_cast<std::size_t>(index) <= details->second.size()) {
        details->second.insert(details->second.begin() + index, std::wstring());
    }
    return index;
}

int Win32View::GetCount(int listId) const {
    if (IsListView(listId)) {
        return static_cast<int>(SendDlgItemMessageW(m_hwnd, listId, LVM_GETITEMCOUNT, 0, 0));
    }
    return static_cast<int>(SendDlgItemMessageW(m_hwnd, listId, CB_GETCOUNT, 0, 0));
}

// The system matches the beginning of an entry and ignores case, so "COM1" also matches "COM10" if
// that comes first. Without a match the selection stays and -1 is returned.
int Win32View::SelectString(int listId, const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    // From the top of the list: the search starts after the entry given, -1 being before the
    // first.
    const LRESULT index =
        SendDlgItemMessageW(m_hwnd, listId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(wide.c_str()));
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

// An index of -1 clears the selection. The system sends no selection notification for a change
// made this way.
void Win32View::SetCurSel(int listId, int index) {
    SendDlgItemMessageW(m_hwnd, listId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Limits what the user types or pastes, not text set by SetWindowText; 0 means the control's own
// maximum.
void Win32View::LimitText(int editId, int limit) {
    SendDlgItemMessageW(m_hwnd, editId, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void Win32View::SetProgressRange(int barId, int low, int high) {
    // The message packs both ends into 16-bit halves, so they must lie within 0 to 65535.
    SendDlgItemMessageW(m_hwnd, barId, PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void Win32View::SetProgressPos(int barId, int position) {
    SendDlgItemMessageW(m_hwnd, barId, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

bool Win32View::AppendSystemMenuItem(int commandId, const std::string& text) {
    // FALSE gives the window's own copy of the menu, which can be changed; a window without a
    // system menu gives null. Command ids must stay below 0xF000, where the system's own begin.
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr) {
        return false;
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), WideFromUtf8(text).c_str());
    return true;
}

void Win32View::SetSmallIcon(int iconResource) {
    m_smallIcon = LoadIconOfSize(m_module, iconResource, GetSystemMetrics(SM_CXSMICON));
    // The window only refers to the icon, so the handle has to stay valid while the window uses
    // it.
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
}

void Win32View::CutAbove(int controlId) {
    RECT window;
    RECT control;
    ::GetWindowRect(m_hwnd, &window);
    ::GetWindowRect(Item(controlId), &control);
    // Both tops are screen coordinates, so the new height counts the caption too: a window at 100
    // and a control at 340 leave 240. The width and position stay.
    SetWindowPos(m_hwnd, nullptr, 0, 0, window.right - window.left, control.top - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // What lies below the cut cannot be seen, so Tab must not lose the focus into it.
    for (const ControlTemplate& t : m_dialog.controls) {
        // Controls without an id cannot be looked up and are passed over. The named control itself
        // meets the test below, so it loses its tab stop too.
        HWND item = t.id == kNoControlId ? nullptr : Item(t.id);
        RECT rect;
        if (item != nullptr && ::GetWindowRect(item, &rect) && rect.top >= control.top) {
            const LONG_PTR style = GetWindowLongPtrW(item, GWL_STYLE);
            SetWindowLongPtrW(item, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        }
    }
}

// The system's controls have no texts of their own to translate, and message boxes label
// their buttons in the desktop's language.
void Win32View::LanguageApplied(std::int32_t) {}

}  // namespace ardevo::ui::win32
