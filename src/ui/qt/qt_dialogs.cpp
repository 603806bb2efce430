#include "ui/qt/qt_dialogs.h"

#include <QPushButton>

namespace ardevo::ui {

QtLanguageDlg::QtLanguageDlg(QWidget* parent, std::int32_t* choice)
    : QtDialogView(LanguageDialogTemplate(), Qt::Dialog, parent), m_dlg(*this, choice) {
    // The flags show no text; a screen reader says the language each stands for.
    Control(kGermanFlagId)->setAccessibleName(QStringLiteral("Deutsch"));
    Control(kEnglishFlagId)->setAccessibleName(QStringLiteral("English"));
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
