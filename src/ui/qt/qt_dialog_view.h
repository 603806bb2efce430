#pragma once
// A dialog view on Qt Widgets: the controls of one dialog template, addressed by id, with the
// message map routed to a DialogHandler. Keyboard rules follow a dialog's: Enter presses a
// focused push button and is OK elsewhere; Escape and the close command are Cancel.

#include <QDialog>
#include <QIcon>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/dialog_templates.h"
#include "ui/dialog_view.h"
#include "ui/qt/dialog_builder.h"

class QMenu;
class QTimer;

namespace ardevo::ui {

class ToolTipSet;

class QtDialogView : public QDialog, public DialogView {
    Q_OBJECT
public:
    QtDialogView(const DialogTemplate& dialogTemplate, Qt::WindowType kind, QWidget* parent);
    ~QtDialogView() override;

    // Connects the template's buttons and lists to `handler` and runs its OnInitDialog.
    void InitDialog(DialogHandler& handler);
    // Initialises, then runs the window until it ends; returns its result. A window ended
    // during initialisation returns at once without being shown. Not QDialog::exec(): that
    // would make the window application-modal, and boxes without an owner must leave it
    // usable.
    int RunModeless(DialogHandler& handler);

    QWidget* Control(int id) const { return m_built.Control(id); }
    const BuiltDialog& Built() const { return m_built; }
    // The window's context menu, which carries the system-menu items; built on demand.
    std::unique_ptr<QMenu> CreateWindowMenu();
    const ToolTipSet* ToolTips() const { return m_toolTip.get(); }
    bool EndedDuringInit() const { return m_endedDuringInit; }

    // DialogView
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

    // The width a control's text takes as the control draws it, and the room it has.
    int TextWidth(int controlId, const QString& text) const;
    int TextRoom(int controlId) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;
    DialogHandler* Handler() const { return m_handler; }
    // No notice reaches the handler after this; a view whose handler is a member calls it
    // first thing in its destructor.
    void DetachHandler() { m_handler = nullptr; }

private:
    struct MenuItem {
        int commandId;
        QString text;
        char shortcut;
        bool separatorBefore;
    };
    void ConnectMessageMap();
    void Notify(int controlId, Notification notification);
    void NotifySysCommand(int commandId);

    BuiltDialog m_built;
    // A dialog that grows with its window: each control's place as built, the growing one's.
    struct Placed {
        QWidget* control;
        QRect built;
        bool grows;
    };
    std::vector<Placed> m_placed;
    QSize m_builtSize;
    DialogHandler* m_handler = nullptr;
    std::unique_ptr<ToolTipSet> m_toolTip;
    std::vector<MenuItem> m_menuItems;
    std::map<int, QTimer*> m_timers;
    bool m_initialising = false;
    bool m_endedDuringInit = false;
    bool m_shownTold = false;  // the handler heard of the first frame
};

// The program's icon 128 in all its sizes.
QIcon ApplicationIcon();

}  // namespace ardevo::ui
