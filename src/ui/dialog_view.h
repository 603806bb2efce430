#pragma once
// What the dialogs' behaviour asks of a window toolkit. The behaviour (CSetupDlg, CLanguageDlg,
// CAboutDlg) is plain C++ and addresses every control by its id from the dialog tables; a
// front end (Qt on Linux, Win32 on Windows, a recording fake in tests) builds the controls
// from the same tables and implements this view. Texts cross this interface as UTF-8; each
// front end converts them to its own form. Message boxes do not pass through the view: they
// go through ardevo::MessageBoxes, which the front end supplies alongside it.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control_ids.h"

namespace ardevo::ui {

// A control's window rectangle in the dialog's client coordinates. The unit is the front
// end's own (pixels on screen); the behaviour only compares rectangles of one view.
struct ControlRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The rows of a list view, made when shown (a trail of years has more rows than any view
// should hold).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int RowCount() const = 0;
    // A row's cells; asked only for rows the view shows.
    virtual std::vector<std::string> RowCells(int row) = 0;
    // Whether more rows may follow the last one, and finding them; FetchMore returns whether
    // rows were added, after which RowCount says how many there are.
    virtual bool CanFetchMore() const = 0;
    virtual bool FetchMore() = 0;
};

class DialogView {
public:
    virtual ~DialogView() = default;

    // --- any control ---
    // The window text: a label's, button's or group box's caption, an edit's content.
    virtual void SetWindowText(int controlId, const std::string& text) = 0;
    // An edit's content; for a drop-down list the selected entry's text, empty when none is
    // selected.
    virtual std::string GetWindowText(int controlId) const = 0;
    virtual void EnableWindow(int controlId, bool enable) = 0;
    virtual bool IsWindowEnabled(int controlId) const = 0;
    virtual ControlRect GetWindowRect(int controlId) const = 0;
    virtual void SetFocus(int controlId) = 0;

    // --- drop-down lists ---
    // Empties the list; nothing is selected afterwards.
    virtual void ResetContent(int listId) = 0;
    // Adds an entry: at the end, or at its place in a sorted list (case-insensitive, equal
    // names in the order they came). Adding never selects. Returns the entry's index.
    virtual int AddString(int listId, const std::string& text) = 0;
    virtual int GetCount(int listId) const = 0;
    // Selects the first entry from the top whose text begins with `text`, letters compared
    // without regard to case. Without a match the selection stays. Never notifies the
    // list's handler. Returns the selected index, or -1 for no match.
    virtual int SelectString(int listId, const std::string& text) = 0;
    // Selects an entry by index without notifying; -1 selects none.
    virtual void SetCurSel(int listId, int index) = 0;
    // The tooltip of one entry of a list (the port list names the device behind a COM name).
    virtual void SetItemToolTip(int listId, int index, const std::string& text) = 0;

    // --- edits ---
    // The typing limit: the user cannot type or paste past it; text already there or set by
    // the program is not cut; 0 lifts it.
    virtual void LimitText(int editId, int limit) = 0;

    // --- the tooltip control ---
    // Destroys the current tooltip control, if any, and creates an empty inactive one.
    virtual void CreateToolTips() = 0;
    // Registers a control as a tool with a text; requires CreateToolTips first.
    virtual void AddToolTip(int controlId, const std::string& text) = 0;
    virtual void ActivateToolTips(bool active) = 0;

    // --- the progress bar ---
    virtual void SetProgressRange(int barId, int low, int high) = 0;
    virtual void SetProgressPos(int barId, int position) = 0;

    // --- the window ---
    // Appends a separator and then an item with `commandId` and `text` to the window's
    // system menu (where the desktop keeps that menu, the view's own window menu). Returns
    // false when the window has no such menu.
    virtual bool AppendSystemMenuItem(int commandId, const std::string& text) = 0;
    // Makes an icon resource the window's small icon.
    virtual void SetSmallIcon(int iconResource) = 0;
    // Cuts the window's height, without moving it, so that it ends where `controlId` begins.
    virtual void CutAbove(int controlId) = 0;
    // Called whenever the interface language changed and the controls have their new texts:
    // the toolkit's own texts (standard buttons, edit menus) and what assistive tools read
    // follow here.
    virtual void LanguageApplied(std::int32_t languageId) = 0;
    // Ends the dialog with a result; a dialog ended while it initialises is never shown.
    virtual void EndDialog(int result) = 0;

    // --- the message queue ---
    // Dispatches every waiting message. Returns false when the quit message came; that
    // message is kept for the main loop.
    virtual bool PumpMessages() = 0;
    // Lets painting through but holds the user's input back, for long waits between
    // progress steps. A quit request is kept for the main loop.
    virtual void PumpPaint() = 0;

    // --- lists that say more when open, texts that must fit ---
    // What an entry reads in the open list ("COM3 — USB serial (FT232R)"); the closed list,
    // GetWindowText and SelectString keep the entry's own text.
    virtual void SetItemDetail(int listId, int index, const std::string& openText) = 0;
    // Widens the open list to its widest entry; never narrower than the closed box.
    virtual void FitDroppedWidth(int listId) = 0;
    // Whether `text` fits the room the control draws its text in (a list: its closed box; a
    // label: its mnemonic marker takes no room).
    virtual bool TextFits(int controlId, const std::string& text) const = 0;
    // The control a label's mnemonic ("Device &model:") reaches.
    virtual void SetMnemonicTarget(int labelId, int controlId) = 0;

    // --- list views (rows of cells) ---
    // The column headings and widths in dialog units; empties the view. ResetContent (which
    // lets go of the row source) and GetCount serve list views too.
    virtual void SetColumns(int viewId, const std::vector<std::string>& titles,
                            const std::vector<int>& widths) = 0;
    // Where a list view's rows come from. The view makes only the rows it shows, asking the
    // source for their cells when it draws them, and asks for more when the user comes to
    // the last row. The source must outlive the view or be replaced; null empties the view.
    virtual void SetRowSource(int viewId, RowSource* source) = 0;
    // The source's rows changed (a new filter, more rows found): the view asks anew. Nothing
    // is selected afterwards.
    virtual void RowsChanged(int viewId) = 0;
    // Widens or narrows each column to its heading and the rows shown now.
    virtual void FitColumns(int viewId) = 0;
    // The selected row or entry of a list view or list, -1 for none.
    virtual int GetCurSel(int listId) const = 0;
    // The window's own caption.
    virtual void SetCaption(const std::string& text) = 0;

    // --- the window menu and the clock ---
    // Appends an item to the menu of AppendSystemMenuItem, after a separator if asked;
    // `shortcut`, a capital letter, reaches it with Ctrl from anywhere in the window (0 for
    // none).
    virtual void AppendMenuItem(int commandId, const std::string& text, char shortcut,
                                bool separatorBefore) = 0;
    // Gives an item of that menu a new text; its shortcut is named in the interface language.
    virtual void SetMenuItemText(int commandId, const std::string& text) = 0;
    // Calls the handler's OnTimer(timerId) every `ms` milliseconds from the message loop; 0
    // stops that timer.
    virtual void SetTimer(int timerId, int ms) = 0;
};

// What a view reports to the behaviour: its message map's entry points.
enum class Notification {
    Clicked,    // a push button was pressed
    SelChange,  // the user picked an entry of a list (also the one already shown)
    // The open list closed, or the list lost the focus. A view reports a close-up after the
    // SelChange of the pick that closed it, whatever order its toolkit has them in.
    CloseUp,
    KillFocus,
    Changed,  // an edit's text changed, typed or set by the program
};

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // Runs once, after the controls exist and before the window is shown. Returns true when
    // the view shall give the focus to the first tab stop itself.
    virtual bool OnInitDialog() = 0;
    // A control's notification; ids without an entry in the message map are ignored.
    virtual void OnCommand(int controlId, Notification notification) = 0;
    // A system-menu command (or the view's window-menu item).
    virtual void OnSysCommand(int commandId) = 0;
    // Enter where no push button takes it, and Escape or the close command.
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
    // A timer of DialogView::SetTimer ran out.
    virtual void OnTimer(int /*timerId*/) {}
    // The window became the active one (the user came back to it).
    virtual void OnActivate() {}
    // Devices came or went (on Windows WM_DEVICECHANGE, on Linux udev's announcements).
    virtual void OnDeviceChange() {}
    // The window has painted its first frame. Work that may wait, such as opening devices
    // that can be slow to open, goes here so that it never holds the window back.
    virtual void OnShown() {}
};

}  // namespace ardevo::ui
