// The dialog side of the Win32 view: its creation, its message map, painting, the pictures
// and the message pump.
#include "ui/win32/win32_view.h"

#include "ui/win32/common_controls.h"

#include <algorithm>

#include "app/win32/utf16.h"
#include "serial/port_release.h"
#include "ui/win32/art.h"

namespace ardevo::ui::win32 {

using ardevo::win32::WideFromUtf8;

namespace {

// The children in creation order, which is the template's order.
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// A flag on a button keeps its own pixels at the normal scale and grows by whole steps on
// larger scales, so its stripes stay sharp.
SIZE FlagSize(HWND button, int width, int height) {
    RECT client;
    GetClientRect(button, &client);
    const int margin = 6;
    const int steps = std::max<LONG>(
        1, std::min((client.right - margin) / width, (client.bottom - margin) / height));
    return {width * steps, height * steps};
}

// The logo fills its control as far as its proportions allow.
SIZE PictureSize(HWND control, int width, int height) {
    RECT client;
    GetClientRect(control, &client);
    const double scale = std::min(static_cast<double>(client.right) / width,
                                  static_cast<double>(client.bottom) / height);
    return {std::max(1, static_cast<int>(width * scale + 0.5)),
            std::max(1, static_cast<int>(height * scale + 0.5))};
}

}  // namespace

Win32View::Win32View(HINSTANCE module, const DialogTemplate& dialog)
    : m_module(module),
      m_dialog(dialog),
      m_template(dialog),
      m_icon(LoadIconOfSize(module, kIconApplication, GetSystemMetrics(SM_CXICON))) {}

Win32View::~Win32View() {
    for (HBITMAP picture : m_pictures) {
        DeleteObject(picture);
    }
}

INT_PTR Win32View::RunModal(DialogHandler& handler, HWND owner) {
    m_handler = &handler;
    // The dialog box's own loop has no accelerators; its message filter is where Ctrl+O and
    // Ctrl+S are seen.
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &ShortcutHook, nullptr, GetCurrentThreadId());
    RunningViews().push_back(this);
    const INT_PTR result =
        DialogBoxIndirectParamW(m_module, static_cast<LPCDLGTEMPLATEW>(m_template.Data()), owner,
                                &DialogProc, reinterpret_cast<LPARAM>(this));
    RunningViews().erase(std::find(RunningViews().begin(), RunningViews().end(), this));
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    m_hwnd = nullptr;
    m_toolTip = nullptr;
    m_holdTools = false;
    m_pendingTools.clear();
    return result;
}

INT_PTR CALLBACK Win32View::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Owner-drawn lists are measured while the dialog is still being made, before it knows
    // its view.
    if (message == WM_MEASUREITEM) {
        MeasureEntry(hwnd, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        auto* view = reinterpret_cast<Win32View*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        view->m_hwnd = hwnd;
    }
    auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return view != nullptr ? view->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR Win32View::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (INT_PTR result = FALSE; OnDailyMessage(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
        case WM_INITDIALOG:
            return OnInit();
        case WM_COMMAND:
            OnCommand(wParam);
            return TRUE;
        case WM_SYSCOMMAND:
            // Any command the behaviour does not take gets the default processing (move,
            // close and so on); the default does nothing with the program's own items.
            m_handler->OnSysCommand(static_cast<int>(wParam & 0xFFFF));
            return FALSE;
        case WM_PAINT:
            return PaintMinimised() ? TRUE : FALSE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_icon);
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            return header->hwndFrom == m_toolTip && header->code == TTN_GETDISPINFOW &&
                   ItemToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
        }
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
        case WM_DPICHANGED:
            // After the system has scaled the dialog to the new screen, or with the theme's
            // new face colour.
            PostMessageW(m_hwnd, kRedoPictures, 0, 0);
            return FALSE;
        case kRedoPictures:
            SetPictures();
            return TRUE;
        case kPaintAll:
            // The dialog and all its controls in one go, once it is on the screen, rather than
            // one control for each turn of the message loop.
            RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            PostMessageW(m_hwnd, kShown, 0, 0);
            return TRUE;
        case kShown:
            m_handler->OnShown();
            return TRUE;
        case WM_ENDSESSION:
            // The session ends, maybe in the middle of a transfer: the port gets its line
            // settings back before the system ends the program. An installer that replaces
            // the program asks it through the Restart Manager to close: it ends at once,
            // without a question nobody is there to answer, so no reboot is needed.
            if (wParam != FALSE) {
                ReleaseOpenPorts();
                if ((lParam & ENDSESSION_CLOSEAPP) != 0) {
                    ::EndDialog(m_hwnd, IDCANCEL);
                }
            }
            return FALSE;
        default:
            return FALSE;
    }
}

BOOL Win32View::OnInit() {
    SetPictures();
    NamePictureButtons();
    m_holdTools = true;
    const bool focusFirst = m_handler->OnInitDialog();
    AddPendingTools();
    // Centred as it finally stands: the initialisation may have cut it.
    CentreOnScreen();
    PostMessageW(m_hwnd, kPaintAll, 0, 0);
    return focusFirst ? TRUE : FALSE;
}

void Win32View::OnCommand(WPARAM wParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The dialog manager's own commands: Enter where no push button takes it, Escape and
    // the close command. A button with id 1 stands for OK as well.
    if (id == IDOK && code == BN_CLICKED) {
        m_handler->OnOK();
        return;
    }
    if (id == IDCANCEL && code == BN_CLICKED) {
        m_handler->OnCancel();
        return;
    }
    const auto control = std::find_if(m_dialog.controls.begin(), m_dialog.controls.end(),
                                      [id](const ControlTemplate& t) { return t.id == id; });
    if (control == m_dialog.controls.end()) {
        return;
    }
    // Enter in the open list on the entry already shown changes no selection, so only the
    // end of the pick tells of it; the handlers take a second report of one pick in their
    // stride.
    if (control->kind == ControlKind::DropDownList &&
        (code == CBN_SELCHANGE || code == CBN_SELENDOK)) {
        m_handler->OnCommand(id, Notification::SelChange);
    } else if (control->kind == ControlKind::DropDownList && code == CBN_CLOSEUP) {
        // The system tells of the close-up before or after the pick's CBN_SELCHANGE; posted,
        // it comes after.
        PostMessageW(m_hwnd, kCloseUp, static_cast<WPARAM>(id), 0);
    } else if (control->kind == ControlKind::DropDownList && code == CBN_KILLFOCUS) {
        m_handler->OnCommand(id, Notification::KillFocus);
    } else if (control->kind == ControlKind::PushButton && code == BN_CLICKED) {
        m_handler->OnCommand(id, Notification::Clicked);
    } else if (control->kind == ControlKind::Edit && code == EN_CHANGE) {
        m_handler->OnCommand(id, Notification::Changed);
    }
}

// Minimised, the window shows its icon centred in the client area.
bool Win32View::PaintMinimised() {
    if (!IsIconic(m_hwnd)) {
        return false;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    SendMessageW(m_hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hwnd, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_hwnd, &paint);
    return true;
}

// The template's pictures, laid onto the current face colour at the control's scale.
void Win32View::SetPictures() {
    const std::vector<HWND> children = Children(m_hwnd);
    std::vector<HBITMAP> previous;
    previous.swap(m_pictures);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (std::size_t i = 0; i < m_dialog.controls.size() && i < children.size(); ++i) {
        const ControlTemplate& t = m_dialog.controls[i];
        const bool picture = t.kind == ControlKind::Picture;
        if (!picture && !(t.kind == ControlKind::PushButton && t.resource != 0)) {
            continue;
        }
        HBITMAP natural = BlendedBitmap(m_module, t.resource, face, 0, 0);
        BITMAP size{};
        if (natural == nullptr || GetObjectW(natural, sizeof size, &size) == 0) {
            continue;
        }
        const SIZE target = picture ? PictureSize(children[i], size.bmWidth, size.bmHeight)
                                    : FlagSize(children[i], size.bmWidth, size.bmHeight);
        HBITMAP shown = natural;
        if (target.cx != size.bmWidth || target.cy != size.bmHeight) {
            shown = BlendedBitmap(m_module, t.resource, face, target.cx, target.cy);
            DeleteObject(natural);
        }
        m_pictures.push_back(shown);
        SendMessageW(children[i], picture ? STM_SETIMAGE : BM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(shown));
    }
    for (HBITMAP old : previous) {
        DeleteObject(old);
    }
}

// A button that shows a picture is read out by its window text, which the picture covers: it
// takes the caption standing right above it (the flags' "Deutsch" and "English").
void Win32View::NamePictureButtons() {
    for (const ControlTemplate& button : m_dialog.controls) {
        if (button.kind != ControlKind::PushButton || button.resource == 0) {
            continue;
        }
        if (const char* name = CaptionAbove(m_dialog, button)) {
            SetWindowTextW(Item(button.id), WideFromUtf8(name).c_str());
        }
    }
}

void Win32View::CentreOnScreen() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT window;
    if (!GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !::GetWindowRect(m_hwnd, &window)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    const int x = area.left + (area.right - area.left - (window.right - window.left)) / 2;
    const int y = area.top + (area.bottom - area.top - (window.bottom - window.top)) / 2;
    SetWindowPos(m_hwnd, nullptr, std::max(x, static_cast<int>(area.left)),
                 std::max(y, static_cast<int>(area.top)), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32View::EndDialog(int result) {
    ::EndDialog(m_hwnd, result);
}

bool Win32View::PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit message belongs to the main loop: put it back for it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (root == nullptr || !IsDialogMessageW(root, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Only painting and messages sent by other threads pass; clicks, keys and posted commands
// wait in the queue for the next progress step, and so does a quit message.
void Win32View::PumpPaint() {
    MSG msg;
    // Bounded, in case some window never validates what it was asked to paint.
    for (int i = 0;
         i < 256 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE);
         ++i) {
        DispatchMessageW(&msg);
    }
}

}  // namespace ardevo::ui::win32
