// CSetupDlg's choice of the interface language.
#include "ui/setup_dlg.h"

namespace ardevo::ui {

void CSetupDlg::ChooseLanguage() {
    const std::int32_t choice = m_services.chooseLanguage ? m_services.chooseLanguage() : 0;
    if (choice != 0) {
        // Stored before it becomes current; told, if need be, in the language chosen.
        const bool kept = m_services.profile->WriteProfileInt(kSectionLocale, "LanguageID", choice);
        g_languageId = choice;
        if (!kept) {
            SayNotKept();
        }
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
