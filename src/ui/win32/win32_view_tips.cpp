// The tooltips of the Win32 view. The tooltip control watches each tool window itself
// (TTF_SUBCLASS), so no message loop has to relay mouse messages to it. A list's open part
// shows the tooltip of the entry under the mouse.
#include "ui/win32/common_controls.h"

#include "app/win32/utf16.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;
namespace {

// Long tooltips wrap at this width, in dialog units.
constexpr int kTipWidthUnits = 200;

int EntryUnderMouse(HWND list) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(list, &cursor);
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(cursor.x, cursor.y));
    return HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
}

}  // namespace

void Win32View::CreateToolTips() {
    if (m_toolTip != nullptr) {
        DestroyWindow(m_toolTip);
    }
    m_itemTipLists.clear();
    m_pendingTools.clear();  // they were meant for the control that went
    m_toolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, m_module, nullptr);
    RECT width{0, 0, kTipWidthUnits, 0};
    MapDialogRect(m_hwnd, &width);
    SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, width.right);
    SendMessageW(m_toolTip, TTM_ACTIVATE, FALSE, 0);
}

void Win32View::AddToolTip(int controlId, const std::string& text) {
    AddTool({Item(controlId), WideFromUtf8(text), 0});
}

// A tool watches its window through a subclass, which makes every message to that window
// cost a look-up of the window's properties (a round trip to the window server under Wine).
// While the dialog initialises, its controls take hundreds of messages: their tools are
// registered when it has done so, before the dialog shows.
void Win32View::AddTool(PendingTool tool) {
    if (m_holdTools) {
        m_pendingTools.push_back(std::move(tool));
        return;
    }
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hwnd;
    info.uId = reinterpret_cast<UINT_PTR>(tool.window);
    info.lpszText = tool.entriesOf != 0 ? LPSTR_TEXTCALLBACKW : tool.text.data();  // copied
    SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (tool.entriesOf != 0) {
        SetWindowSubclass(tool.window, &ItemListProc, static_cast<UINT_PTR>(tool.entriesOf),
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

void Win32View::AddPendingTools() {
    m_holdTools = false;
    std::vector<PendingTool> pending;
    pending.swap(m_pendingTools);
    for (PendingTool& tool : pending) {
        AddTool(std::move(tool));
    }
}

void Win32View::ActivateToolTips(bool active) {
    SendMessageW(m_toolTip, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void Win32View::SetItemToolTip(int listId, int index, const std::string& text) {
    if (index < 0) {
        return;
    }
    std::vector<std::wstring>& tips = m_itemTips[listId];
    if (tips.size() <= static_cast<std::size_t>(index)) {
        tips.resize(static_cast<std::size_t>(index) + 1);
    }
    tips[static_cast<std::size_t>(index)] = WideFromUtf8(text);
    if (m_toolTip == nullptr || m_itemTipLists.count(listId) != 0) {
        return;
    }
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (!GetComboBoxInfo(Item(listId), &combo) || combo.hwndList == nullptr) {
        return;
    }
    m_itemTipLists[listId] = combo.hwndList;
    AddTool({combo.hwndList, {}, listId});
}

// The open part of a list: when the mouse moves to another entry, the tooltip asks again.
LRESULT CALLBACK Win32View::ItemListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data) {
    if (message == WM_MOUSEMOVE) {
        auto* view = reinterpret_cast<Win32View*>(data);
        const int entry = EntryUnderMouse(list);
        const auto last = GetPropW(list, L"ArdevoTipEntry");
        if (reinterpret_cast<INT_PTR>(last) != entry + 1 && view->m_toolTip != nullptr) {
            SetPropW(list, L"ArdevoTipEntry", reinterpret_cast<HANDLE>(INT_PTR{entry + 1}));
            SendMessageW(view->m_toolTip, TTM_UPDATE, 0, 0);
        }
    } else if (message == WM_NCDESTROY) {
        RemovePropW(list, L"ArdevoTipEntry");
        RemoveWindowSubclass(list, &ItemListProc, id);
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

bool Win32View::ItemToolTipText(NMTTDISPINFOW& info) {
    for (const auto& [listId, list] : m_itemTipLists) {
        if (info.hdr.idFrom != reinterpret_cast<UINT_PTR>(list)) {
            continue;
        }
        const int entry = EntryUnderMouse(list);
        const auto tips = m_itemTips.find(listId);
        m_itemTipText.clear();
        if (entry >= 0 && tips != m_itemTips.end() &&
            static_cast<std::size_t>(entry) < tips->second.size()) {
            m_itemTipText = tips->second[static_cast<std::size_t>(entry)];
        }
        info.lpszText = m_itemTipText.data();
        return true;
    }
    return false;
}

}  // namespace ardevo::ui::win32
