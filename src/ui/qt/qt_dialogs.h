#pragma once
// The language dialog (129) and the about box (100) on Qt: each a view of its template with
// its behaviour inside.

#include <cstdint>

#include "ui/about_dlg.h"
#include "ui/language_dlg.h"
#include "ui/qt/qt_dialog_view.h"

namespace ardevo::ui {

class QtLanguageDlg : public QtDialogView {
    Q_OBJECT
public:
    // A click on a flag writes 1031 or 1033 through `choice` and ends the dialog.
    QtLanguageDlg(QWidget* parent, std::int32_t* choice);

private:
    CLanguageDlg m_dlg;
};

class QtAboutDlg : public QtDialogView {
    Q_OBJECT
public:
    explicit QtAboutDlg(QWidget* parent = nullptr);

private:
    CAboutDlg m_dlg;
};

// Runs the language dialog and returns the choice, 0 when the user chose none.
std::int32_t RunLanguageDialog();
// Shows a fresh about box modally.
void ShowAboutBox();

}  // namespace ardevo::ui
