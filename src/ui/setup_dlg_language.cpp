// CSetupDlg's choice of the interface language.
#include "ui/setup_dlg.h"

namespace ardevo::ui {

void CSetupDlg::ChooseLanguage() {
    const std::int32_t choice = m_services.chooseLanguage ? m_services.chooseLanguage() : 0;
    if (choice != 0) {
        // Stored before it becomes current.
        m_services.profile->WriteProfileInt(kSectionLocale, "LanguageID", choice);
        g_languageId = choice;
    }
}

void CSetupDlg::OnChangeLanguage() {
    ChooseLanguage();
    ApplyLanguage();
    if (m_processEnding) {
        return;
    }
    RefreshControls();
}

}  // namespace ardevo::ui
