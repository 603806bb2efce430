// The Win32 view's part in the daily-work features: entries that name their device when the
// list is open, open lists as wide as their entries, text room, label mnemonics that reach
// their list, window-menu items with Ctrl shortcuts, timers, activation and device changes,
// and list views.
#include "ui/win32/common_controls.h"

#include <dbt.h>

#include <algorithm>

#include "app/text_ids.h"
#include "app/texts.h"
#include "app/win32/utf16.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::WideFromUtf8;

namespace {

// Gives the entry's own text, or an empty string when the index is not in the list. The list
// reports the length without the closing null, hence the extra character that the last resize
// removes.
std::wstring EntryText(HWND list, int index) {
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

// Texts measured in a control's font. A memory DC with that font gives the extents the
// control's own DC gives, without asking the system for the control's DC at every text: each
// such request is a round trip to the window server under Wine, and a list's entries are many.
class TextMeter {
public:
    // The font still belongs to the control: it is only selected here and must outlive the meter.
    explicit TextMeter(HWND control)
        : m_dc(CreateCompatibleDC(nullptr)),
          m_old(SelectObject(m_dc,
                             reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;
    ~TextMeter() {
        // The control's font has to leave the DC before the DC is deleted, and it is not deleted
        // itself.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }

    // The width of the widest line of `text`; "&" marks a mnemonic unless `plain`.
    int Width(const std::wstring& text, bool plain) const {
        int widest = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
            // Without a further line break, find gives npos and min turns it into the text's end.
            // For "ab\ncd" the lines are 0 to 2 and 3 to 5; start then becomes 6, past the size of
            // 5, and the loop ends. An empty text makes one pass with an empty line.
            const std::size_t end = std::min(text.find(L'\n', start), text.size());
            const std::wstring line = text.substr(start, end - start);
            RECT r{0, 0, 0, 0};
            DrawTextW(m_dc, line.c_str(), static_cast<int>(line.size()), &r,
                      DT_CALCRECT | DT_SINGLELINE | (plain ? DT_NOPREFIX : 0));
            widest = std::max(widest, static_cast<int>(r.right - r.left));
            start = end + 1;
        }
        return widest;
    }

private:
    // Must stay declared before m_old, whose initialiser selects the font into this DC.
    HDC m_dc;
    HGDIOBJ m_old;
};

// Compares without regard to case. For a control that does not exist the name stays empty, so the
// answer is false.
bool ClassIs(HWND control, const wchar_t* name) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    return lstrcmpiW(className, name) == 0;
}

}  // namespace

std::vector<Win32View*>& RunningViews() {
    // One list for the whole process, made at the first call. ShortcutHook is a static callback
    // without a view of its own and finds the running one here.
    static std::vector<Win32View*> views;
    return views;
}

bool Win32View::IsListView(int controlId) const {
    return ClassIs(Item(controlId), WC_LISTVIEWW);
}

// True ends the handling, with `result` as the answer where one is set; false lets the message go
// on to its usual handling.
bool Win32View::OnDailyMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    switch (message) {
        case WM_TIMER:
            m_handler->OnTimer(static_cast<int>(wParam));
            return true;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                m_handler->OnActivate();
            }
            // The handler has only been told; the dialog's own activation work, such as restoring
            // the focus, must still happen.
            return false;
        case WM_DEVICECHANGE:
            // A port came or went (the system tells every top-level window of both).
            if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE ||
                wParam == DBT_DEVNODES_CHANGED) {
                m_handler->OnDeviceChange();
            }
            result = TRUE;
            return true;
        case kCloseUp:
            // wParam carries the list's id.
            m_handler->OnCommand(static_cast<int>(wParam), Notification::CloseUp);
            return true;
        case WM_DRAWITEM:
            DrawEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        case WM_SIZE:
            // The two halves of lParam are the new client width and height, without the frame.
            return Grow(LOWORD(lParam), HIWORD(lParam));
        case WM_GETMINMAXINFO:
            return LimitSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        case kMoreRows:
            ShowMoreRows(static_cast<int>(wParam));
            return true;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == LVN_GETDISPINFOW) {
                RowDisplay(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
                return true;
            }
            if (header->code != LVN_ITEMCHANGED) {
                return false;
            }
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only a flip of the selected bit counts. A row going from 0 to focused and selected
            // is reported; one that merely loses the focus mark is not. Moving the selection can
            // report both the row left and the row reached, so the handler should ask GetCurSel
            // for the present state.
            if ((change->uChanged & LVIF_STATE) != 0 &&
                ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) {
                m_handler->OnCommand(static_cast<int>(header->idFrom), Notification::SelChange);
            }
            return true;
        }
        default:
            return false;
    }
}

// Static and given the dialog, because the system asks for the height of an owner-drawn combo box
// before WM_INITDIALOG. The height follows the dialog's font: a text height of 16 gives entries of
// 18.
void Win32View::MeasureEntry(HWND dialog, MEASUREITEMSTRUCT& item) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    item.itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
}

// What an entry reads in the open list: its detail where it has one, else its own text.
std::wstring Win32View::OpenText(int listId, HWND list, int index) const {
    const auto details = m_itemDetails.find(listId);
    // The details may be shorter than the list, or empty at this index; both fall back to the
    // entry's text.
    if (details != m_itemDetails.end() &&
        static_cast<std::size_t>(index) < details->second.size() &&
        !details->second[static_cast<std::size_t>(index)].empty()) {
        return details->second[static_cast<std::size_t>(index)];
    }
    return EntryText(list, index);
}

// The closed box shows the entry's own text, the open list its detail.
void Win32View::DrawEntry(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_COMBOBOX) {
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // The background comes first, so that an empty box, whose itemID is -1, is still painted
    // before the return below.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (static_cast<int>(item.itemID) < 0) {
        return;
    }
    const int id = static_cast<int>(item.CtlID);
    const int index = static_cast<int>(item.itemID);
    const std::wstring text = (item.itemState & ODS_COMBOBOXEDIT) != 0
                                  ? EntryText(item.hwndItem, index)
                                  : OpenText(id, item.hwndItem, index);
    SetBkMode(item.hDC, TRANSPARENT);
    // Disabled wins over selected, so a disabled box keeps grey text even on the highlight.
    SetTextColor(item.hDC, GetSysColor(disabled   ? COLOR_GRAYTEXT
                                       : selected ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_WINDOWTEXT));
    RECT r = item.rcItem;
    r.left += 2;
    // DT_NOPREFIX shows "&" as it stands. FitDroppedWidth measures the same way, and the two must
    // agree for the list to be wide enough.
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(item.hDC, &item.rcItem);
    }
}

void Win32View::SetItemDetail(int listId, int index, const std::string& openText) {
    std::vector<std::wstring>& details = m_itemDetails[listId];
    // Grows the vector up to the entry, leaving the gap empty: index 3 in an empty vector makes
    // four places, three of which still show their own text. The index must not be negative, as it
    // is cast to an unsigned type.
    if (details.size() <= static_cast<std::size_t>(index)) {
        details.resize(static_cast<std::size_t>(index) + 1);
    }
    details[static_cast<std::size_t>(index)] = WideFromUtf8(openText);
}

// Measures the entries and details present now, so it has to run after AddString and SetItemDetail
// have filled the list.
void Win32View::FitDroppedWidth(int listId) {
    HWND list = Item(listId);
    const TextMeter meter(list);
    int widest = 0;
    for (int i = 0; i < GetCount(listId); ++i) {
        widest = std::max(widest, meter.Width(OpenText(listId, list, i), true));
    }
    RECT box;
    ::GetWindowRect(list, &box);
    const int chrome = GetSystemMetrics(SM_CXVSCROLL) + 4 * GetSystemMetrics(SM_CXEDGE) + 4;
    // Never narrower than the closed box. With a scroll bar of 17 and edges of 2 the addition is
    // 17 + 8 + 4 = 29, so a widest entry of 200 needs 229: a box of 150 opens at 229, one of 300
    // at 300.
    const int width = std::max(static_cast<int>(box.right - box.left), widest + chrome);
    SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// Compares the widest line of the text with the room inside the control; the height is not looked
// at. Combo box texts are measured with "&" as a plain character, button texts with it as a
// mnemonic.
bool Win32View::TextFits(int controlId, const std::string& text) const {
    HWND control = Item(controlId);
    RECT client;
    GetClientRect(control, &client);
    int room = client.right - client.left;
    bool plain = false;
    if (ClassIs(control, WC_COMBOBOXW)) {
        room -= GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 4;
        plain = true;
    } else if (ClassIs(control, WC_BUTTONW)) {
        // The low four bits hold the button's kind. With edges of 2, a client width of 100 leaves
        // 84 for a group box title and 88 for another button.
        const LONG style = GetWindowLongW(control, GWL_STYLE) & 0x0F;
        // A group box's title keeps a small inset from the frame; a button its edges.
        room -= style == BS_GROUPBOX ? 4 * GetSystemMetrics(SM_CXEDGE) + 8
                                     : 4 * GetSystemMetrics(SM_CXEDGE) + 4;
    } else {
        plain = (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) != 0;
    }
    return TextMeter(control).Width(WideFromUtf8(text), plain) <= room;
}

// The dialog manager sends a static's mnemonic to the next tab stop after it, which in this
// template is not its list; answering as a button, the label gets the click and passes the
// focus on itself.
void Win32View::SetMnemonicTarget(int labelId, int controlId) {
    // emplace succeeds only for a label not seen before, so the label is subclassed once; later
    // calls merely change the target. The subclass holds a pointer to this view, which must
    // outlive the label.
    if (m_mnemonicTargets.emplace(labelId, controlId).second) {
        SetWindowSubclass(Item(labelId), &LabelProc, static_cast<UINT_PTR>(labelId),
                          reinterpret_cast<DWORD_PTR>(this));
    }
    m_mnemonicTargets[labelId] = controlId;
}

LRESULT CALLBACK Win32View::LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data) {
    auto* view = reinterpret_cast<Win32View*>(data);
    // Once the label claims to be a button, the dialog manager sends it BM_CLICK for its mnemonic.
    if (message == WM_GETDLGCODE) {
        return DLGC_BUTTON;
    }
    if (message == BM_CLICK) {
        // Looked up at each click, so the target set last counts.
        const auto target = view->m_mnemonicTargets.find(static_cast<int>(id));
        if (target != view->m_mnemonicTargets.end()) {
            SendMessageW(view->m_hwnd, WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(view->Item(target->second)), TRUE);
        }
        return 0;
    }
    // The last message a window gets: the subclass removes itself here, and the message still goes
    // on to the next procedure.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(label, &LabelProc, id);
    }
    return DefSubclassProc(label, message, wParam, lParam);
}

void Win32View::AppendMenuItem(int commandId, const std::string& text, char shortcut,
                               bool separatorBefore) {
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr) {
        return;
    }
    if (separatorBefore) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    std::wstring item = WideFromUtf8(text);
    // The tab sets the shortcut in the menu's right-hand column. The letter must be a capital,
    // because TakeShortcut compares it with the key code: 'P' is 0x50 in both, while 'p' is 0x70,
    // the code of F1. Zero means no shortcut, and a letter used again goes to the later command.
    if (shortcut != 0) {
        item += L"\tCtrl+";
        item += static_cast<wchar_t>(shortcut);
        m_shortcuts[shortcut] = commandId;
    }
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), item.c_str());
}

void Win32View::SetMenuItemText(int commandId, const std::string& text) {
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr) {
        return;
    }
    std::wstring item = WideFromUtf8(text);
    // The new text replaces the whole item, so the shortcut part has to be put back, here with the
    // key's name from the program's texts.
    for (const auto& [letter, command] : m_shortcuts) {
        if (command == commandId) {
            item += L"\t" + WideFromUtf8(GetTextUtf8(kTextCtrlKey)) + L"+";
            item += static_cast<wchar_t>(letter);
        }
    }
    ModifyMenuW(menu, static_cast<UINT>(commandId), MF_BYCOMMAND | MF_STRING,
                static_cast<UINT_PTR>(commandId), item.c_str());
}

LRESULT CALLBACK Win32View::ShortcutHook(int code, WPARAM wParam, LPARAM lParam) {
    // The modal loop belongs to the system, so keys are caught in this hook before the dialog
    // manager handles them. Returning 1 marks the message as dealt with, and the focused control
    // never sees it.
    if (code == MSGF_DIALOGBOX && lParam != 0 && !RunningViews().empty() &&
        RunningViews().back()->TakeShortcut(*reinterpret_cast<const MSG*>(lParam))) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Only the innermost dialog takes keys, and only for its own window: a message box or the
// about box over it has its own.
bool Win32View::TakeShortcut(const MSG& msg) {
    // Alt must be up because AltGr is reported as Ctrl with Alt, and characters typed with it have
    // to reach the control. The key's message usually names a child control, hence the comparison
    // by root window.
    if (msg.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) == 0 ||
        (GetKeyState(VK_MENU) & 0x8000) != 0 || msg.hwnd == nullptr ||
        GetAncestor(msg.hwnd, GA_ROOT) != m_hwnd) {
        return false;
    }
    const auto it = m_shortcuts.find(static_cast<char>(msg.wParam));
    if (it == m_shortcuts.end()) {
        return false;
    }
    m_handler->OnSysCommand(it->second);
    return true;
}

void Win32View::SetTimer(int timerId, int ms) {
    // Setting a running timer's id again replaces it with the new interval; zero or less stops it.
    // Without a callback the ticks arrive as WM_TIMER and reach OnTimer through OnDailyMessage.
    if (ms > 0) {
        ::SetTimer(m_hwnd, static_cast<UINT_PTR>(timerId), static_cast<UINT>(ms), nullptr);
    } else {
        KillTimer(m_hwnd, static_cast<UINT_PTR>(timerId));
    }
}

void Win32View::SetColumns(int viewId, const std::vector<std::string>& titles,
                           const std::vector<int>& widths) {
    HWND rows = Item(viewId);
    SendMessageW(rows, LVM_DELETEALLITEMS, 0, 0);
    // A mask of 0 makes these three the complete set of extended styles and clears others.
    SendMessageW(rows, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Widths are in dialog units, so they follow the dialog's font: 50 units at an average
        // character width of 6 become 50 * 6 / 4 = 75 pixels. A title without a width of its own
        // gets 50 units.
        RECT width{0, 0, i < widths.size() ? widths[i] : 50, 0};
        MapDialogRect(m_hwnd, &width);
        std::wstring title = WideFromUtf8(titles[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = width.right;
        column.pszText = title.data();
        column.iSubItem = static_cast<int>(i);
        SendMessageW(rows, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

int Win32View::GetCurSel(int listId) const {
    if (IsListView(listId)) {
        // The search starts before the first row and gives the first selected one, or -1 when
        // there is none, the same answer as for a combo box.
        return static_cast<int>(SendDlgItemMessageW(m_hwnd, listId, LVM_GETNEXTITEM,
                                                    static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    const LRESULT index = SendDlgItemMessageW(m_hwnd, listId, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

}  // namespace ardevo::ui::win32
