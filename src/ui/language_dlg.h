#pragma once
// CLanguageDlg: the two flag buttons (dialog 129). A click writes 1031 or 1033 through the
// caller's pointer and ends the dialog; closing it writes nothing.

#include <QDialog>
#include <cstdint>

namespace ardevo::ui {

class CLanguageDlg : public QDialog {
    Q_OBJECT
public:
    CLanguageDlg(QWidget* parent, std::int32_t* choice);

    void OnGerman();
    void OnEnglish();

private:
    std::int32_t* m_choice;
};

// Runs the language dialog and returns the choice, 0 when the user chose none.
std::int32_t RunLanguageDialog();

}  // namespace ardevo::ui
