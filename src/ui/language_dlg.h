#pragma once
// CLanguageDlg: the two flag buttons (dialog 129). A click writes 1031 or 1033 through the
// caller's pointer and ends the dialog; closing it writes nothing.

#include <cstdint>

#include "ui/dialog_view.h"

namespace ardevo::ui {

class CLanguageDlg : public DialogHandler {
public:
    CLanguageDlg(DialogView& view, std::int32_t* choice) : m_view(view), m_choice(choice) {}

    bool OnInitDialog() override;
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int) override {}
    void OnOK() override { m_view.EndDialog(kIdOk); }
    void OnCancel() override { m_view.EndDialog(kIdCancel); }

    void OnGerman();
    void OnEnglish();

private:
    DialogView& m_view;
    std::int32_t* m_choice;
};

}  // namespace ardevo::ui
