#pragma once
// A dialog of the program's tables as a real Win32 dialog: the system builds it from an
// in-memory template, and this view answers the behaviour's requests by control id and
// reports the dialog's messages to the behaviour's handler.

#include <map>
#include <string>
#include <vector>

#include "ui/dialog_templates.h"
#include "ui/dialog_view.h"
#include "ui/win32/common_controls.h"
#include "ui/win32/dialog_template.h"

namespace ardevo::ui::win32 {

class Win32View : public DialogView {
public:
    Win32View(HINSTANCE module, const DialogTemplate& dialog);
    Win32View(const Win32View&) = delete;
    Win32View& operator=(const Win32View&) = delete;
    ~Win32View() override;

    // Creates the dialog and runs it modally until it ends; returns its result. The handler
    // gets the dialog's messages meanwhile. An owner is disabled while the dialog runs.
    INT_PTR RunModal(DialogHandler& handler, HWND owner = nullptr);
    HWND Window() const { return m_hwnd; }

    void SetWindowText(int controlId, const std::string& text) override;
    std::string GetWindowText(int controlId) const override;
    void EnableWindow(int controlId, bool enable) override;
    bool IsWindowEnabled(int controlId) const override;
    ControlRect GetWindowRect(int controlId) const override;
    void SetFocus(int controlId) override;
    void ResetContent(int listId) override;
    int AddString(int listId, const std::string& text) override;
    int GetCount(int listId) const override;
    int SelectString(int listId, const std::string& text) override;
    void SetCurSel(int listId, int index) override;
    void SetItemToolTip(int listId, int index, const std::string& text) override;
    void LimitText(int editId, int limit) override;
    void CreateToolTips() override;
    void AddToolTip(int controlId, const std::string& text) override;
    void ActivateToolTips(bool active) override;
    void SetProgressRange(int barId, int low, int high) override;
    void SetProgressPos(int barId, int position) override;
    bool AppendSystemMenuItem(int commandId, const std::string& text) override;
    void SetSmallIcon(int iconResource) override;
    void CutAbove(int controlId) override;
    void LanguageApplied(std::int32_t languageId) override;
    void EndDialog(int result) override;
    bool PumpMessages() override;
    void PumpPaint() override;
    void SetItemDetail(int listId, int index, const std::string& openText) override;
    void FitDroppedWidth(int listId) override;
    bool TextFits(int controlId, const std::string& text) const override;
    void SetMnemonicTarget(int labelId, int controlId) override;
    void AppendMenuItem(int commandId, const std::string& text, char shortcut,
                        bool separatorBefore) override;
    void SetMenuItemText(int commandId, const std::string& text) override;
    void SetTimer(int timerId, int ms) override;
    void SetColumns(int viewId, const std::vector<std::string>& titles,
                    const std::vector<int>& widths) override;
    void SetRowSource(int viewId, RowSource* source) override;
    void RowsChanged(int viewId) override;
    void FitColumns(int viewId) override;
    int GetCurSel(int listId) const override;
    void SetCaption(const std::string& text) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ItemListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInit();
    void OnCommand(WPARAM wParam);
    bool PaintMinimised();
    void SetPictures();
    void NamePictureButtons();
    void CentreOnScreen();
    bool ItemToolTipText(NMTTDISPINFOW& info);
    // A tooltip's tool: a control with its text, or the open part of list `entriesOf`, whose
    // entries have texts of their own.
    struct PendingTool {
        HWND window;
        std::wstring text;
        int entriesOf;
    };
    void AddTool(PendingTool tool);
    void AddPendingTools();
    HWND Item(int controlId) const { return GetDlgItem(m_hwnd, controlId); }
    bool IsListView(int controlId) const;
    // The daily-work messages: timers, activation, device changes, owner-drawn entries, a
    // list view's selection; true when the message was this view's.
    bool OnDailyMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    void DrawEntry(const DRAWITEMSTRUCT& item);
    std::wstring OpenText(int listId, HWND list, int index) const;
    static void MeasureEntry(HWND dialog, MEASUREITEMSTRUCT& item);
    static LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
    static LRESULT CALLBACK ShortcutHook(int code, WPARAM wParam, LPARAM lParam);
    bool TakeShortcut(const MSG& msg);
    // An owner-data list view asks for the text of a cell it draws; at its last row the
    // source is asked for more, which kMoreRows then shows.
    void RowDisplay(NMLVDISPINFOW& info);
    void ShowMoreRows(int viewId);
    // A dialog with a growing control follows its window's size (DialogGrowth), never
    // smaller than the template; false when this dialog does not grow.
    bool Grow(int width, int height);
    bool LimitSize(MINMAXINFO& limits) const;

    HINSTANCE m_module;
    const DialogTemplate& m_dialog;
    DialogTemplateBytes m_template;
    DialogHandler* m_handler = nullptr;
    HWND m_hwnd = nullptr;
    HWND m_toolTip = nullptr;
    HICON m_icon = nullptr;       // drawn while minimised, and the drag cursor
    HICON m_smallIcon = nullptr;  // the caption's and the taskbar's
    std::vector<HBITMAP> m_pictures;
    // Tooltips of single entries of a list, by list id, in entry order.
    std::map<int, std::vector<std::wstring>> m_itemTips;
    bool m_holdTools = false;                 // while the dialog initialises
    std::vector<PendingTool> m_pendingTools;  // for m_toolTip, once the dialog has initialised
    std::map<int, HWND> m_itemTipLists;       // the open-list window registered with m_toolTip
    std::wstring m_itemTipText;  // what the tooltip shows for the entry under the mouse
    // What the open list shows of each entry, by list id, in entry order (empty: its text).
    std::map<int, std::vector<std::wstring>> m_itemDetails;
    std::map<int, int> m_mnemonicTargets;    // label id -> the control its mnemonic reaches
    std::map<char, int> m_shortcuts;         // Ctrl+letter -> window-menu command
    std::map<int, RowSource*> m_rowSources;  // list view id -> where its rows come from
    int m_cellsRow = -1;                     // the row m_cells holds, of m_cellsView
    int m_cellsView = 0;
    std::vector<std::wstring> m_cells;
    struct Placed {
        int id;
        ControlRect built;
        bool grows;
    };
    std::vector<Placed> m_placed;  // each control's place as the template made it
};

// Views whose dialog runs now, innermost last: the shortcut hook finds its window among them.
std::vector<Win32View*>& RunningViews();
// The view's own posted messages; each needs a number of its own, as one handler sees them all.
// The pictures again after a change of screen or theme.
inline constexpr UINT kRedoPictures = WM_APP + 1;
// Posted after a list's close-up, so that it reaches the handler after the pick.
inline constexpr UINT kCloseUp = WM_APP + 2;
// The dialog and its controls painted in one go once the window is on the screen.
inline constexpr UINT kPaintAll = WM_APP + 3;
// After that first paint: the handler's OnShown.
inline constexpr UINT kShown = WM_APP + 4;
// Posted when a list view's source found more rows while the view drew its last one.
inline constexpr UINT kMoreRows = WM_APP + 7;

}  // namespace ardevo::ui::win32
