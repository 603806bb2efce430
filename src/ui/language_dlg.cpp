/*
 * Turns a click on either flag into a language number stored through the caller's pointer, then
 * ends the dialog. The pointer is written without a check, so it must be valid until then.
 */
#include "ui/language_dlg.h"

#include "app/texts.h"

namespace ardevo::ui {

bool CLanguageDlg::OnInitDialog() {
    m_view.SetFocus(kGermanFlagId);
    return false;
}

void CLanguageDlg::OnCommand(int controlId, Notification notification) {
    if (notification != Notification::Clicked) {
        return;
    }
    if (controlId == kGermanFlagId) {
        OnGerman();
    } else if (controlId == kEnglishFlagId) {
        OnEnglish();
    }
}

void CLanguageDlg::OnGerman() {
    *m_choice = kLanguageGerman;
    m_view.EndDialog(0);
}

void CLanguageDlg::OnEnglish() {
    *m_choice = kLanguageEnglish;
    m_view.EndDialog(0);
}

}  // namespace ardevo::ui
