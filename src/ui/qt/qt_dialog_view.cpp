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

#include "ui/qt/drop_down_list.h"
#include "ui/qt/limited_edit.h"
#include "ui/qt/qt_pump.h"
#include "ui/qt/qt_translations.h"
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
    // A caption and a close box but no minimise or maximise box, and not resizable.
    setWindowFlags(kind | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_built = BuildDialog(*this, dialogTemplate);
    setFixedSize(size());
}

QtDialogView::~QtDialogView() = default;

void QtDialogView::InitDialog(DialogHandler& handler) {
    m_handler = &handler;
    ConnectMessageMap();
    m_initialising = true;
    handler.OnInitDialog();
    m_initialising = false;
}

int QtDialogView::RunModeless(DialogHandler& handler) {
    InitDialog(handler);
    if (m_endedDuringInit) {
        return result();
    }
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    return result();
}

// Every push button and list reports to the handler, whose message map picks what it
// answers. A list reports a user's pick, even of the entry already shown; selecting from the
// program does not come here.
void QtDialogView::ConnectMessageMap() {
    for (auto it = m_built.byId.cbegin(); it != m_built.byId.cend(); ++it) {
        const int id = it.key();
        if (auto* button = qobject_cast<QPushButton*>(it.value())) {
            connect(button, &QPushButton::clicked, this,
                    [this, id] { m_handler->OnCommand(id, Notification::Clicked); });
        } else if (auto* list = qobject_cast<DropDownList*>(it.value())) {
            connect(list, &QComboBox::activated, this,
                    [this, id] { m_handler->OnCommand(id, Notification::SelChange); });
        }
    }
}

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

void QtDialogView::ResetContent(int listId) {
    qobject_cast<DropDownList*>(Control(listId))->ResetContent();
}

int QtDialogView::AddString(int listId, const std::string& text) {
    return qobject_cast<DropDownList*>(Control(listId))->AddString(Q(text));
}

int QtDialogView::GetCount(int listId) const {
    return qobject_cast<DropDownList*>(Control(listId))->count();
}

int QtDialogView::SelectString(int listId, const std::string& text) {
    return qobject_cast<DropDownList*>(Control(listId))->SelectByText(Q(text));
}

void QtDialogView::SetCurSel(int listId, int index) {
    auto* list = qobject_cast<DropDownList*>(Control(listId));
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
}

void QtDialogView::SetItemToolTip(int listId, int index, const std::string& text) {
    qobject_cast<DropDownList*>(Control(listId))->setItemData(index, Q(text), Qt::ToolTipRole);
}

void QtDialogView::LimitText(int editId, int limit) {
    qobject_cast<LimitedEdit*>(Control(editId))->SetLimitText(limit);
}

void QtDialogView::CreateToolTips() {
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
    m_menuItems.emplace_back(commandId, Q(text));
    return true;
}

std::unique_ptr<QMenu> QtDialogView::CreateWindowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    for (const auto& [commandId, text] : m_menuItems) {
        menu->addSeparator();
        QAction* item = menu->addAction(text);
        item->setObjectName(QString::number(commandId));
        item->setData(commandId);
        connect(item, &QAction::triggered, this,
                [this, id = commandId] { m_handler->OnSysCommand(id); });
    }
    return menu;
}

void QtDialogView::SetSmallIcon(int iconResource) {
    setWindowIcon(iconResource == kIconApplication ? ApplicationIcon()
                                                   : QIcon(ResourcePixmap(iconResource)));
}

void QtDialogView::CutAbove(int controlId) {
    setFixedSize(width(), Control(controlId)->geometry().top());
}

void QtDialogView::LanguageApplied(std::int32_t languageId) {
    FollowLanguageInQt(languageId);
}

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
        menu->exec(event->globalPos());
    }
}

void QtDialogView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused push button takes Enter, as in a dialog; everywhere else Enter is OK,
            // whether or not the dialog has a default button.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            } else if (m_handler != nullptr) {
                m_handler->OnOK();
            }
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Escape and the close command.
void QtDialogView::reject() {
    if (m_handler != nullptr) {
        m_handler->OnCancel();
    } else {
        QDialog::reject();
    }
}

}  // namespace ardevo::ui
