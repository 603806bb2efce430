// Win32View's list views with owner data (LVS_OWNERDATA): the view keeps only a row count and
// asks for the text of each cell it draws, so a list of years costs what a screen of it does.

#include "ui/win32/common_controls.h"

#include <algorithm>

#include "app/win32/utf16.h"
#include "ui/dialog_growth.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::WideFromUtf8;

void Win32View::SetRowSource(int viewId, RowSource* source) {
    m_rowSources[viewId] = source;
    RowsChanged(viewId);
}

void Win32View::RowsChanged(int viewId) {
    RowSource* source = m_rowSources[viewId];
    m_cellsRow = -1;
    HWND rows = Item(viewId);
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(rows, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    SendMessageW(rows, LVM_SETITEMCOUNT, source != nullptr ? source->RowCount() : 0, 0);
    InvalidateRect(rows, nullptr, TRUE);
}

void Win32View::FitColumns(int viewId) {
    HWND rows = Item(viewId);
    HWND header = reinterpret_cast<HWND>(SendMessageW(rows, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        SendMessageW(rows, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void Win32View::SetCaption(const std::string& text) {
    SetWindowTextW(m_hwnd, WideFromUtf8(text).c_str());
}

void Win32View::RowDisplay(NMLVDISPINFOW& info) {
    const int viewId = static_cast<int>(info.hdr.idFrom);
    RowSource* source = m_rowSources[viewId];
    if (source == nullptr || (info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) {
        return;
    }
    const int row = info.item.iItem;
    if (row != m_cellsRow || viewId != m_cellsView) {
        m_cells.clear();
        for (const std::string& cell : source->RowCells(row)) {
            m_cells.push_back(WideFromUtf8(cell));
        }
        m_cellsRow = row;
        m_cellsView = viewId;
    }
    const std::size_t column = static_cast<std::size_t>(info.item.iSubItem);
    const std::wstring& text = column < m_cells.size() ? m_cells[column] : std::wstring();
    lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
    // The count may not change while the view draws: more rows are shown afterwards.
    if (row + 1 == source->RowCount() && source->CanFetchMore()) {
        PostMessageW(m_hwnd, kMoreRows, static_cast<WPARAM>(viewId), 0);
    }
}

void Win32View::ShowMoreRows(int viewId) {
    RowSource* source = m_rowSources[viewId];
    if (source == nullptr || !source->CanFetchMore() || !source->FetchMore()) {
        return;
    }
    SendMessageW(Item(viewId), LVM_SETITEMCOUNT, source->RowCount(),
                 LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

// The client size the template gives, in pixels.
static SIZE BuiltSize(HWND dialog, const DialogTemplate& t) {
    RECT r{0, 0, t.cx, t.cy};
    MapDialogRect(dialog, &r);
    return {r.right, r.bottom};
}

bool Win32View::Grow(int width, int height) {
    const ControlTemplate* growing = GrowingControl(m_dialog);
    if (growing == nullptr || Item(growing->id) == nullptr) {
        return false;  // no growing control, or its controls are not made yet
    }
    if (m_placed.empty()) {
        // The first size after the controls exist: they still stand where the template put
        // them.
        for (const ControlTemplate& t : m_dialog.controls) {
            if (t.id != kNoControlId && Item(t.id) != nullptr) {
                m_placed.push_back({t.id, GetWindowRect(t.id), t.id == growing->id});
            }
        }
    }
    const SIZE built = BuiltSize(m_hwnd, m_dialog);
    const auto grows =
        std::find_if(m_placed.begin(), m_placed.end(), [](const Placed& p) { return p.grows; });
    for (const Placed& p : m_placed) {
        const ControlRect r =
            Grown(p.built, grows->built, p.grows, width - built.cx, height - built.cy);
        SetWindowPos(Item(p.id), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
}

bool Win32View::LimitSize(MINMAXINFO& limits) const {
    if (GrowingControl(m_dialog) == nullptr || m_hwnd == nullptr) {
        return false;
    }
    const SIZE built = BuiltSize(m_hwnd, m_dialog);
    RECT frame{0, 0, built.cx, built.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
    limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
    return true;
}

}  // namespace ardevo::ui::win32
