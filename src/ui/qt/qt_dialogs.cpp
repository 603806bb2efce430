/*
 * Each constructor builds the controls from the template first, then the behaviour on that view,
 * and runs InitDialog last, when both exist. The two functions run such a dialog modally on the
 * stack.
 */
#include "ui/qt/qt_dialogs.h"

#include <QPushButton>

#include "ui/setup_dlg.h"

namespace ardevo::ui {

QtLanguageDlg::QtLanguageDlg(QWidget* parent, std::int32_t* choice)
    : QtDialogView(LanguageDialogTemplate(), Qt::Dialog, parent), m_dlg(*this, choice) {
    InitDialog(m_dlg);
}

QtAboutDlg::QtAboutDlg(QWidget* parent)
    : QtDialogView(AboutDialogTemplate(), Qt::Dialog, parent), m_dlg(*this) {
    InitDialog(m_dlg);
}

std::int32_t RunLanguageDialog() {
    std::int32_t choice = 0;
    QtLanguageDlg dialog(nullptr, &choice);
    dialog.exec();
    return choice;
}

void ShowAboutBox() {
    QtAboutDlg about(nullptr);
    about.exec();
}

}  // namespace ardevo::ui
