/*
 * Every change of the edit line sets OK from the trimmed text, and OnOK trims once more before it
 * stores the reason and ends the dialog. Both go through Given, so the button and the acceptance
 * agree on what counts as blank. The caller's optional is written only on acceptance; cancelling
 * leaves it as it was.
 */
#include "ui/reason_dlg.h"

#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {

bool CReasonDlg::OnInitDialog() {
    m_view.SetCaption(UiText(kTextReasonCaption));
    m_view.SetWindowText(kReasonPromptId, UiText(kTextReasonPrompt));
    m_view.SetWindowText(kIdOk, UiText(kTextOk));
    m_view.SetWindowText(kIdCancel, UiText(kTextCancel));
    m_view.LimitText(kReasonEditId, kReasonLimit);
    m_view.EnableWindow(kIdOk, false);
    m_view.SetFocus(kReasonEditId);
    return false;
}

void CReasonDlg::OnCommand(int controlId, Notification notification) {
    if (controlId == kReasonEditId && notification == Notification::Changed) {
        m_view.EnableWindow(kIdOk, !Given().empty());
    } else if (notification == Notification::Clicked && controlId == kIdOk) {
        OnOK();
    } else if (notification == Notification::Clicked && controlId == kIdCancel) {
        OnCancel();
    }
}

// Enter reaches here whether or not OK is enabled: a blank line is no reason.
void CReasonDlg::OnOK() {
    std::string reason = Given();
    if (reason.empty()) {
        return;
    }
    m_reason = std::move(reason);
    m_view.EndDialog(kIdOk);
}

// Strips spaces and tabs from both ends and keeps those inside. "  new lab " has ten characters:
// begin stops at 2, end at 9, and "new lab" remains. For a line of blanks begin runs up to end,
// the second loop has nothing to do, and the result is empty.
std::string CReasonDlg::Given() const {
    const std::string text = m_view.GetWindowText(kReasonEditId);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace ardevo::ui
