/*
 * Runs a template's dialog on Qt widgets and passes what the user does to a DialogHandler as
 * control ids and notifications. The constructor builds the controls, InitDialog attaches the
 * handler and connects the signals, and RunModeless then shows the window and waits in its own
 * event loop until the dialog is finished. Calls from the handler name a control by its id and
 * cast it to the widget class they need, so the id and the kind of control must agree. Callbacks
 * that come from Qt events test m_handler first, since events can arrive while no handler is
 * attached.
 */
#include "ui/qt/qt_dialog_view.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "ui/dialog_growth.h"
#include "ui/qt/drop_down_list.h"
#include "ui/qt/limited_edit.h"
#include "ui/qt/qt_pump.h"
#include "ui/qt/qt_translations.h"
#include "ui/qt/row_model.h"
#include "ui/qt/tool_tips.h"

namespace ardevo::ui {
namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The platform's answers as Qt's: OK is Accepted, Cancel is Rejected; others stay as given.
int ToQtResult(int result) {
    if (result == kIdOk) {
        return QDialog::Accepted;
    }
    // Qt's Accepted is 1 and Rejected is 0, so a result passed on unchanged must be neither of
    // these if the caller is to tell it from OK and Cancel.
    return result == kIdCancel ? QDialog::Rejected : result;
}

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    // Named as PNG, so that Qt does not load every image plugin to guess the format.
    for (const char* size : {"128-16", "128", "128-64", "128-256"}) {
        icon.addPixmap(QPixmap(QStringLiteral(":/ardevo/art/%1.png").arg(size), "PNG"));
    }
    return icon;
}

QtDialogView::QtDialogView(const DialogTemplate& dialogTemplate, Qt::WindowType kind,
                           QWidget* parent)
    : QDialog(parent) {
    // A caption and a close box but no minimise or maximise box; only a dialog with a control
    // that grows can be resized, and never below the size it was built at.
    const ControlTemplate* growing = GrowingControl(dialogTemplate);
    setWindowFlags(kind | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint |
                   (growing ? Qt::WindowFlags() : Qt::MSWindowsFixedSizeDialogHint));
    m_built = BuildDialog(*this, dialogTemplate);
    if (growing == nullptr) {
        setFixedSize(size());
        return;
    }
    setMinimumSize(size());
    setSizeGripEnabled(true);
    // The built size and the rectangles below are the fixed starting point for resizeEvent. They
    // are taken after BuildDialog, when the controls have their final places.
    m_builtSize = size();
    for (QWidget* control : m_built.controls) {
        m_placed.push_back({control, control->geometry(), control == Control(growing->id)});
    }
}

// Places the controls anew from their built rectangles and the total growth since then, not from
// where the last resize left them. Many small resizes therefore add up to no drift, and going back
// to the built size gives the built layout.
void QtDialogView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const auto growing =
        std::find_if(m_placed.begin(), m_placed.end(), [](const Placed& p) { return p.grows; });
    // A dialog of fixed size has an empty m_placed, and so has a growing one until its constructor
    // has filled it; there is nothing to move then.
    if (growing == m_placed.end()) {
        return;
    }
    const auto rect = [](const QRect& r) {
        // ControlRect's right and bottom lie just past the control, while QRect::right() is the
        // last pixel inside. A left of 10 and a width of 50 give 60 here, where QRect::right()
        // would say 59. The width is later taken as right minus left, so the two must match.
        return ControlRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    const int dx = width() - m_builtSize.width();
    const int dy = height() - m_builtSize.height();
    for (const Placed& p : m_placed) {
        const ControlRect r = Grown(rect(p.built), rect(growing->built), p.grows, dx, dy);
        p.control->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// Hiding the window on its way out moves the focus, and the lists would report that to a
// handler that is gone.
QtDialogView::~QtDialogView() {
    DetachHandler();
    // What this part of the window connected must not reach it once the base dialog alone
    // is left.
    for (QWidget* control : m_built.controls) {
        QObject::disconnect(control, nullptr, this, nullptr);
    }
}

void QtDialogView::Notify(int controlId, Notification notification) {
    if (m_handler != nullptr) {
        m_handler->OnCommand(controlId, notification);
    }
}

void QtDialogView::NotifySysCommand(int commandId) {
    if (m_handler != nullptr) {
        m_handler->OnSysCommand(commandId);
    }
}

// The signals are connected before OnInitDialog, so text the handler puts into an edit there
// already comes back to it as Changed. The handler is kept by address and must stay alive until it
// is detached or the view is gone.
void QtDialogView::InitDialog(DialogHandler& handler) {
    m_handler = &handler;
    ConnectMessageMap();
    // While this is set, EndDialog only records the result, because no event loop is waiting for
    // the dialog yet.
    m_initialising = true;
    handler.OnInitDialog();
    m_initialising = false;
}

// The first frame is on the screen once this paint has been flushed: the handler hears of it
// from the event loop, after the flush.
void QtDialogView::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_shownTold) {
        return;
    }
    // Set before the call is queued, so further paints that come before OnShown do not queue it
    // again.
    m_shownTold = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the call runs, not when it is queued, since the handler may have been
            // detached in between.
            if (m_handler != nullptr) {
                m_handler->OnShown();
            }
        },
        Qt::QueuedConnection);
}

int QtDialogView::RunModeless(DialogHandler& handler) {
    InitDialog(handler);
    // A handler that ended the dialog in OnInitDialog gets its result returned without the window
    // ever being shown.
    if (m_endedDuringInit) {
        return result();
    }
    QEventLoop loop;
    // Connected before show(), so that an end of the dialog cannot go unheard and leave the loop
    // running.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    // This is the result in Qt's terms, as ToQtResult made it: OK comes back as QDialog::Accepted,
    // Cancel as QDialog::Rejected.
    return result();
}

// Every push button, list and edit reports to the handler, whose message map picks what it
// answers. A list reports a user's pick, even of the entry already shown; selecting from the
// program does not come here.
void QtDialogView::ConnectMessageMap() {
    for (auto it = m_built.byId.cbegin(); it != m_built.byId.cend(); ++it) {
        const int id = it.key();
        if (auto* button = qobject_cast<QPushButton*>(it.value())) {
            connect(button, &QPushButton::clicked, this,
                    [this, id] { Notify(id, Notification::Clicked); });
        } else if (auto* list = qobject_cast<DropDownList*>(it.value())) {
            connect(list, &QComboBox::activated, this,
                    [this, id] { Notify(id, Notification::SelChange); });
            connect(list, &DropDownList::closedUp, this,
                    [this, id] { Notify(id, Notification::CloseUp); });
            connect(list, &DropDownList::focusLost, this,
                    [this, id] { Notify(id, Notification::KillFocus); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(it.value())) {
            // Unlike a list's activated(), textChanged() also fires when the program changes the
            // text, so SetWindowText on an edit reaches the handler as Changed if the text
            // differs.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id] { Notify(id, Notification::Changed); });
        } else if (auto* rows = qobject_cast<QTreeView*>(it.value())) {
            // This hears the selection model the view has now. QTreeView::setModel would give the
            // view a new one and leave this connection behind, so the rows are exchanged inside
            // the RowModel and the model itself stays.
            connect(rows->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, id] { Notify(id, Notification::SelChange); });
        }
    }
}

// The cast that succeeds decides which property is the control's text. Controls of another kind,
// drop-down lists among them, are left as they are; a list's text changes through its selection.
void QtDialogView::SetWindowText(int controlId, const std::string& text) {
    QWidget* control = Control(controlId);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(Q(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(Q(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(Q(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(Q(text));
    }
}

std::string QtDialogView::GetWindowText(int controlId) const {
    QWidget* control = Control(controlId);
    if (auto* list = qobject_cast<DropDownList*>(control)) {
        // The selected entry's own text, not the detail shown in the open list; it is empty when
        // nothing is selected.
        return list->CurrentText().toStdString();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text().toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text().toStdString();
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        return group->title().toStdString();
    }
    return {};
}

void QtDialogView::EnableWindow(int controlId, bool enable) {
    // The id must name a control of this dialog, because the result of the lookup is used
    // directly.
    Control(controlId)->setEnabled(enable);
}

bool QtDialogView::IsWindowEnabled(int controlId) const {
    return Control(controlId)->isEnabled();
}

ControlRect QtDialogView::GetWindowRect(int controlId) const {
    const QRect r = Control(controlId)->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtDialogView::SetFocus(int controlId) {
    Control(controlId)->setFocus(Qt::OtherFocusReason);
}

namespace {

RowModel* Rows(QTreeView* view) {
    // The cast is unchecked: a tree view in these dialogs must have a RowModel as its model.
    return static_cast<RowModel*>(view->model());
}

}  // namespace

void QtDialogView::ResetContent(int listId) {
    if (auto* rows = qobject_cast<QTreeView*>(Control(listId))) {
        // Dropping the rows also drops the selection. The blocker keeps that from reaching the
        // handler as SelChange, which stands for a pick by the user.
        const QSignalBlocker blocker(rows->selectionModel());
        Rows(rows)->SetSource(nullptr);
        return;
    }
    qobject_cast<DropDownList*>(Control(listId))->ResetContent();
}

void QtDialogView::SetColumns(int viewId, const std::vector<std::string>& titles,
                              const std::vector<int>& widths) {
    auto* rows = qobject_cast<QTreeView*>(Control(viewId));
    QStringList headings;
    for (const std::string& title : titles) {
        headings << Q(title);
    }
    const QSignalBlocker blocker(rows->selectionModel());
    // The headings go in first, because the columns must exist before they can be given a width.
    Rows(rows)->SetHeadings(headings);
    const DialogUnits du(font());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Widths come in horizontal dialog units, a quarter of the average letter width each: 40
        // units with letters 6 pixels wide make 60 pixels. Columns beyond the given widths keep
        // the width they have.
        rows->setColumnWidth(static_cast<int>(i), du.X(widths[i]));
    }
}

void QtDialogView::SetRowSource(int viewId, RowSource* source) {
    auto* rows = qobject_cast<QTreeView*>(Control(viewId));
    const QSignalBlocker blocker(rows->selectionModel());
    Rows(rows)->SetSource(source);
}

void QtDialogView::RowsChanged(int viewId) {
    auto* rows = qobject_cast<QTreeView*>(Control(viewId));
    const QSignalBlocker blocker(rows->selectionModel());
    Rows(rows)->Reset();
}

// The rows shown are known once the view has its size, so the fit is made again then.
void QtDialogView::FitColumns(int viewId) {
    auto* rows = qobject_cast<QTreeView*>(Control(viewId));
    const auto fit = [rows] {
        for (int column = 0; column < rows->model()->columnCount(); ++column) {
            rows->resizeColumnToContents(column);
        }
    };
    fit();
    // The view is the timer's context object, so the second fit is dropped if the view is
    // destroyed before it runs.
    QTimer::singleShot(0, rows, fit);
}

int QtDialogView::GetCurSel(int listId) const {
    if (auto* rows = qobject_cast<QTreeView*>(Control(listId))) {
        const QModelIndexList selected = rows->selectionModel()->selectedRows();
        // No selected row gives -1, the same answer currentIndex() gives for a drop-down list
        // without a selection.
        return selected.isEmpty() ? -1 : selected.front().row();
    }
    return qobject_cast<DropDownList*>(Control(listId))->currentIndex();
}

void QtDialogView::SetCaption(const std::string& text) {
    setWindowTitle(Q(text));
}

int QtDialogView::AddString(int listId, const std::string& text) {
    // In a sorted list the returned index holds only until the next entry is added, which may go
    // in before it. Details and tool tips that need the index should be set straight away.
    return qobject_cast<DropDownList*>(Control(listId))->AddString(Q(text));
}

int QtDialogView::GetCount(int listId) const {
    if (auto* rows = qobject_cast<QTreeView*>(Control(listId))) {
        return rows->model()->rowCount();
    }
    return qobject_cast<DropDownList*>(Control(listId))->count();
}

int QtDialogView::SelectString(int listId, const std::string& text) {
    return qobject_cast<DropDownList*>(Control(listId))->SelectByText(Q(text));
}

void QtDialogView::SetCurSel(int listId, int index) {
    auto* list = qobject_cast<DropDownList*>(Control(listId));
    const QSignalBlocker blocker(list);
    // An index of -1 leaves the list with nothing selected.
    list->setCurrentIndex(index);
}

void QtDialogView::SetItemToolTip(int listId, int index, const std::string& text) {
    qobject_cast<DropDownList*>(Control(listId))->setItemData(index, Q(text), Qt::ToolTipRole);
}

void QtDialogView::LimitText(int editId, int limit) {
    qobject_cast<LimitedEdit*>(Control(editId))->SetLimitText(limit);
}

void QtDialogView::CreateToolTips() {
    // Must come before AddToolTip and ActivateToolTips, which use the set without a test. A second
    // call replaces the set and the tools added to it.
    m_toolTip = std::make_unique<ToolTipSet>();
}

void QtDialogView::AddToolTip(int controlId, const std::string& text) {
    m_toolTip->AddTool(Control(controlId), Q(text));
}

void QtDialogView::ActivateToolTips(bool active) {
    m_toolTip->Activate(active);
}

void QtDialogView::SetProgressRange(int barId, int low, int high) {
    qobject_cast<QProgressBar*>(Control(barId))->setRange(low, high);
}

void QtDialogView::SetProgressPos(int barId, int position) {
    qobject_cast<QProgressBar*>(Control(barId))->setValue(position);
}

// The window menu belongs to the desktop here; the window's own context menu carries the
// items instead.
bool QtDialogView::AppendSystemMenuItem(int commandId, const std::string& text) {
    // The 0 means no shortcut, and the item gets a separator above it.
    m_menuItems.push_back({commandId, Q(text), 0, true});
    return true;
}

void QtDialogView::AppendMenuItem(int commandId, const std::string& text, char shortcut,
                                  bool separatorBefore) {
    m_menuItems.push_back({commandId, Q(text), shortcut, separatorBefore});
    if (shortcut != 0) {
        auto* key = new QShortcut(
            QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_A + shortcut - 'A'))),
            this);
        key->setObjectName(QStringLiteral("shortcut %1").arg(commandId));
        // The key takes the same way to the handler as the menu item, so it works while no menu
        // exists.
        connect(key, &QShortcut::activated, this,
                [this, commandId] { NotifySysCommand(commandId); });
    }
}

// The menu is built each time it opens, so the new text shows from then on; Qt names the
// shortcut in the language its translator speaks, which follows the interface language.
void QtDialogView::SetMenuItemText(int commandId, const std::string& text) {
    // The search goes on after a match, so items that share a command id all get the text.
    for (MenuItem& item : m_menuItems) {
        if (item.commandId == commandId) {
            item.text = Q(text);
        }
    }
}

// Builds the menu from m_menuItems as they are now. The caller owns it, and its actions go with
// it.
std::unique_ptr<QMenu> QtDialogView::CreateWindowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuItem& entry : m_menuItems) {
        if (entry.separatorBefore) {
            menu->addSeparator();
        }
        QAction* item = menu->addAction(entry.text);
        item->setObjectName(QString::number(entry.commandId));
        item->setData(entry.commandId);
        if (entry.shortcut != 0) {
            // Shown beside the item; the window's own shortcut does the work.
            item->setShortcut(QKeySequence(
                QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_A + entry.shortcut - 'A'))));
            // With the default window-wide context the same keys would match both this action and
            // the window's shortcut, and Qt would report them as ambiguous instead of activating
            // either.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(item, &QAction::triggered, this,
                [this, id = entry.commandId] { NotifySysCommand(id); });
    }
    return menu;
}

void QtDialogView::SetTimer(int timerId, int ms) {
    // A reference to the map's own entry, which is null on first use. The timer made below is
    // thereby stored for the next call, and each id has one timer with one connection however
    // often it is restarted.
    QTimer*& timer = m_timers[timerId];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timerId] {
            if (m_handler != nullptr) {
                m_handler->OnTimer(timerId);
            }
        });
    }
    if (ms > 0) {
        // The timer repeats until it is stopped by an interval of 0 or less; starting it while it
        // runs begins the interval again.
        timer->start(ms);
    } else {
        timer->stop();
    }
}

void QtDialogView::SetItemDetail(int listId, int index, const std::string& openText) {
    qobject_cast<DropDownList*>(Control(listId))->SetItemDetail(index, Q(openText));
}

void QtDialogView::FitDroppedWidth(int listId) {
    qobject_cast<DropDownList*>(Control(listId))->FitPopupWidth();
}

void QtDialogView::SetMnemonicTarget(int labelId, int controlId) {
    // A mnemonic in the label's text, such as the N of "&Name", then moves the focus to this
    // control.
    qobject_cast<QLabel*>(Control(labelId))->setBuddy(Control(controlId));
}

// Measures a text without putting it into the control; one exactly as wide as the room still fits.
bool QtDialogView::TextFits(int controlId, const std::string& text) const {
    return TextWidth(controlId, Q(text)) <= TextRoom(controlId);
}

int QtDialogView::TextWidth(int controlId, const QString& text) const {
    QWidget* control = Control(controlId);
    const QFontMetrics metrics(control->font());
    // The widest line, drawn as the toolkit draws a mnemonic.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The ampersand of a mnemonic takes no room: "&Save" is measured as "Save". Each line is
        // measured alone, as lines stand below one another and only the widest counts.
        widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, line).width());
    }
    return widest;
}

int QtDialogView::TextRoom(int controlId) const {
    QWidget* control = Control(controlId);
    if (auto* list = qobject_cast<DropDownList*>(control)) {
        return list->TextRoom();
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // Without features such as a default mark or a menu arrow, the style adds only the plain
        // button's frame and padding.
        option.features = QStyleOptionButton::None;
        const QSize frame =
            button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), button);
        // The size for empty contents is what the style needs around a text. A button 80 wide
        // whose frame takes 16 has 64 left.
        return button->width() - frame.width();
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.text = group->title();
        // The title keeps the same inset from both ends of the frame.
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // A title that starts 9 pixels in, on a group 200 wide, has 182. A negative start counts
        // as 0, so the room never exceeds the group's width.
        return group->width() - 2 * std::max(0, label.left());
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->contentsRect().width() - 2 * std::max(0, label->margin());
    }
    return control->width();
}

void QtDialogView::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both when the window becomes active and when it stops being so;
    // the test of isActiveWindow() lets only the first through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_handler != nullptr) {
        m_handler->OnActivate();
    }
}

void QtDialogView::SetSmallIcon(int iconResource) {
    setWindowIcon(iconResource == kIconApplication ? ApplicationIcon()
                                                   : QIcon(ResourcePixmap(iconResource)));
}

// Makes the named control's top edge the window's new height, so that control disappears along
// with what lies below it. With its top at 180 the window becomes 180 high, and its size is fixed
// from then on.
void QtDialogView::CutAbove(int controlId) {
    const int cut = Control(controlId)->geometry().top();
    setFixedSize(width(), cut);
    // What lies below the cut cannot be seen, so Tab must not lose the focus into it.
    for (QWidget* control : m_built.controls) {
        // A control that starts above the cut stays in the Tab order even if its lower part is cut
        // off.
        if (control->geometry().top() >= cut && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocusPolicy(Qt::ClickFocus);
        }
    }
}

void QtDialogView::LanguageApplied(std::int32_t languageId) {
    FollowLanguageInQt(languageId);
}

// Ends the dialog through done(), which hides it and emits finished(), and that stops the loop in
// RunModeless. During OnInitDialog the loop is not connected yet, so the result is kept and
// RunModeless returns it by itself.
void QtDialogView::EndDialog(int result) {
    if (m_initialising) {
        m_endedDuringInit = true;
        setResult(ToQtResult(result));
        return;
    }
    done(ToQtResult(result));
}

bool QtDialogView::PumpMessages() {
    return PumpAllMessages();
}

void QtDialogView::PumpPaint() {
    PumpPaintOnly();
}

void QtDialogView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateWindowMenu();
    if (!menu->isEmpty()) {
        // exec() returns once the menu has closed, so the local pointer keeps the menu alive for
        // as long as it is open. The chosen item reports through its own connection, not through
        // exec()'s result.
        menu->exec(event->globalPos());
    }
}

void QtDialogView::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad arrives with KeypadModifier, so it must be let in beside the
    // unmodified key. Enter with Ctrl, Shift or Alt goes on to QDialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused push button takes Enter, as in a dialog; everywhere else Enter is OK,
            // whether or not the dialog has a default button.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            } else if (m_handler != nullptr) {
                m_handler->OnOK();
            }
            // QDialog would answer Enter by clicking its default button, so the key must not reach
            // it as well.
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Escape and the close command.
void QtDialogView::reject() {
    if (m_handler != nullptr) {
        // The handler decides: the window stays open unless OnCancel ends the dialog. EndDialog
        // closes through done() and not through reject(), so a handler that calls it does not come
        // back here.
        m_handler->OnCancel();
    } else {
        QDialog::reject();
    }
}

}  // namespace ardevo::ui
