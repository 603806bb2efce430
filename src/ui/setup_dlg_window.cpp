// CSetupDlg's window-level handlers: the window menu with the about item, and the keys that
// end the dialog.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "ui/about_dlg.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

std::unique_ptr<QMenu> CSetupDlg::CreateWindowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    if (!m_aboutItemText.isEmpty()) {
        menu->addSeparator();
        QAction* about = menu->addAction(m_aboutItemText);
        about->setObjectName(QString::number(kAboutCommandId));
        about->setData(kAboutCommandId);
        connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommandId); });
    }
    return menu;
}

void CSetupDlg::OnSysCommand(int commandId) {
    if ((commandId & 0xFFF0) == kAboutCommandId) {
        CAboutDlg about(nullptr);
        about.exec();
    }
}

void CSetupDlg::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateWindowMenu();
    if (!menu->isEmpty()) {
        menu->exec(event->globalPos());
    }
}

void CSetupDlg::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused push button takes Enter, as in a dialog; everywhere else Enter ends
            // the window as OK does, since the window has no default button.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            } else {
                OnOK();
            }
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CSetupDlg::OnOK() {
    QDialog::accept();
}
void CSetupDlg::OnCancel() {
    QDialog::reject();
}
void CSetupDlg::reject() {
    OnCancel();
}

}  // namespace ardevo::ui
