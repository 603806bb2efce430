#pragma once
// CReasonDlg: the reason for a change (dialog 141), asked before a header is written when the
// machine's policy requires one. OK takes the reason only when there is one: it stays
// disabled while the line is empty or blank. Cancel, Escape and the close box give none.

#include <optional>
#include <string>

#include "ui/control_ids.h"
#include "ui/dialog_view.h"

namespace ardevo::ui {

// Room for a sentence or two; the trail and the system log take it whole.
inline constexpr int kReasonLimit = 250;

class CReasonDlg : public DialogHandler {
public:
    // The reason, without blanks around it, goes to `reason` when the person gives one.
    CReasonDlg(DialogView& view, std::optional<std::string>& reason)
        : m_view(view), m_reason(reason) {}

    bool OnInitDialog() override;
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int) override {}
    void OnOK() override;
    void OnCancel() override { m_view.EndDialog(kIdCancel); }

private:
    std::string Given() const;

    DialogView& m_view;
    std::optional<std::string>& m_reason;
};

}  // namespace ardevo::ui
