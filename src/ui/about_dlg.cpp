/*
 * Ends the dialog through OnOK when its OK button is clicked.
 */
#include "ui/about_dlg.h"

namespace ardevo::ui {

void CAboutDlg::OnCommand(int controlId, Notification notification) {
    if (controlId == kIdOk && notification == Notification::Clicked) {
        OnOK();
    }
}

}  // namespace ardevo::ui
