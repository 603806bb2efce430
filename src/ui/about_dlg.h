#pragma once
// CAboutDlg: the program's icon, name and version (dialog 100); a fresh one for each showing.
// Its OK button, Enter and Escape end it; its texts are the template's own.

#include "ui/dialog_view.h"

namespace ardevo::ui {

class CAboutDlg : public DialogHandler {
public:
    explicit CAboutDlg(DialogView& view) : m_view(view) {}

    bool OnInitDialog() override { return true; }
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int) override {}
    void OnOK() override { m_view.EndDialog(kIdOk); }
    void OnCancel() override { m_view.EndDialog(kIdCancel); }

private:
    DialogView& m_view;
};

}  // namespace ardevo::ui
