// CSetupDlg under the machine's policy: which trail the window's writes go to, whether a
// write may start (a change that cannot be recorded where the policy requires a record is
// not made), the reason the policy may ask for, and the notice that it overrules a setting.
#include "app/text_format.h"
#include "ui/reason_dlg.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {

audit::Policy CSetupDlg::MachinePolicy() const {
    return m_services.policy ? m_services.policy() : audit::MachinePolicy();
}

std::string CSetupDlg::OwnTrail() const {
    return m_services.ownTrail ? *m_services.ownTrail : audit::DefaultTrailPath();
}

audit::TrailChoice CSetupDlg::TrailNow() const {
    return audit::ChooseTrail(MachinePolicy(), *m_services.profile, OwnTrail());
}

// Checked before anything is sent: the backup read is part of the write.
bool CSetupDlg::MayRecord(audit::RunTrail& trail) {
    if (!trail.Choice().required) {
        return true;
    }
    const std::optional<TextMessage> why = trail.CanRecord();
    if (!why) {
        return true;
    }
    AskText(FormatText(UiText(kTextChangeNotRecorded), {why->Text()}), BoxIcon::Warning,
            BoxButtons::Ok);
    return false;
}

// False when the person gave none: nothing is sent then, and nothing recorded.
bool CSetupDlg::AskReason(const audit::Policy& policy, std::optional<std::string>& reason) {
    if (!policy.requireReason) {
        return true;
    }
    if (!m_services.runDialog) {
        return false;  // no way to ask: a write without one is what the policy forbids
    }
    m_services.runDialog(ReasonDialogTemplate(), [&reason](DialogView& view) {
        return std::make_unique<CReasonDlg>(view, reason);
    });
    return reason.has_value();
}

// Once a window session, as it opens, in the status line (the command line says it on
// standard error once a run); the next transfer's outcome takes its place.
void CSetupDlg::SayPolicyOnce() {
    const audit::Policy policy = MachinePolicy();
    const bool overruled = audit::ChooseTrail(policy, *m_services.profile, OwnTrail()).overruled;
    if (!overruled && policy.problem.empty()) {
        return;
    }
    m_status = [overruled, problem = policy.problem] {
        return StatusLineText(
            {overruled ? UiText(kTextTrailOverruled) : std::string(),
             problem.empty() ? std::string() : FormatText(UiText(kTextPolicyUnusable), {problem})});
    };
    RepeatStatus();
}

}  // namespace ardevo::ui
