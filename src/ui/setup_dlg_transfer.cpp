// CSetupDlg's Get and Set, and the progress sink the protocols report to.
#include "app/cp1252.h"
#include "balance/transfer.h"
#include "diagnostics/port_diagnosis.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {
namespace {

// A line as the balance takes it; tells whether it holds anything outside printable ASCII,
// a character Windows-1252 cannot hold counting as such (it goes out as "?").
std::string ToBalanceBytes(const std::string& utf8, bool& marked) {
    const cp1252::Encoded encoded = cp1252::FromUtf8(utf8);
    if (!encoded.complete()) {
        marked = true;
    }
    if (OutsidePrintableAscii(encoded.bytes)) {
        marked = true;
    }
    return encoded.bytes;
}

}  // namespace

void CSetupDlg::OnGetHeader() {
    HeaderLines lines;
    try {
        // Nothing was read when there is no operation to read with: the fields keep what
        // the user has in them.
        if (!m_settings.GetHeader(lines)) {
            return;
        }
    } catch (TextId failure) {
        ShowTransferFailure(failure);
        return;
    }
    // Shown whole: the typing limit does not cut what the program sets.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m_edHeader[i].SetWindowText(cp1252::ToUtf8(lines[i]));
    }
}

void CSetupDlg::OnSetHeader() {
    HeaderLines lines;
    bool marked = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = ToBalanceBytes(m_edHeader[i].GetWindowText(), marked);
    }
    if (marked && Ask(133, BoxIcon::Warning, BoxButtons::YesNo) == BoxAnswer::No) {
        return;
    }
    try {
        // Nothing was programmed when there is no operation to program with: no confirmation.
        if (!m_settings.SetHeader(lines)) {
            return;
        }
    } catch (TextId failure) {
        ShowTransferFailure(failure);
        return;
    }
    Ask(108, BoxIcon::Information, BoxButtons::Ok);
}

// A port that would not open says why where the system can tell; any other failure shows its
// text as it is.
void CSetupDlg::ShowTransferFailure(TextId failure) {
    AskText(TransferFailureMessage(failure, m_settings), BoxIcon::None, BoxButtons::Ok);
}

void CSetupDlg::SetProgress(std::int32_t position) {
    m_progress.SetPos(position);
    PumpMessages();
}

bool CSetupDlg::PumpMessages() {
    return m_view.PumpMessages();
}

// Between progress steps the protocols wait up to 20 s, calling this hook as often as the
// port's throttle allows. The window keeps painting meanwhile, but takes no input until the
// next step, so re-entry stays where it always was.
void CSetupDlg::InstallIdleHook() {
    m_settings.GetSerialPort().SetIdleHook([this] { m_view.PumpPaint(); });
}

}  // namespace ardevo::ui
