// CSetupDlg's Get and Set, and the progress sink the protocols report to.
#include "app/cp1252.h"
#include "app/failures.h"
#include "balance/transfer.h"
#include "diagnostics/port_diagnosis.h"
#include "diagnostics/text_format.h"
#include "serial/platform.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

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
    const serialio::HolderRun run(m_settings.GetPortMap().Holders());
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
    RememberTransferred(lines);
}

// A command-family balance is read before writing, so the history keeps what it held, and
// read back after, so that a write that did not take is never confirmed. A print-key balance
// cannot be read without a hand at its key; it is written as it always was.
void CSetupDlg::OnSetHeader() {
    // One look for other holders serves the press: read before, write and read back.
    const serialio::HolderRun run(m_settings.GetPortMap().Holders());
    HeaderLines lines;
    bool marked = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = ToBalanceBytes(m_edHeader[i].GetWindowText(), marked);
    }
    if (marked && Ask(133, BoxIcon::Warning, BoxButtons::YesNo) == BoxAnswer::No) {
        return;
    }
    const BalanceModel* model = m_settings.CurrentModel();
    if (model == nullptr) {
        return;
    }
    audit::TrailRecorder recorder(m_services.trail, "ardevo");
    const WriteResult result = WriteAndRecord(*model, m_settings.MakeTransfer(), lines,
                                              WriteOptions{true, true}, recorder);
    SayIfNotRecorded(recorder);
    ShowWriteEnd(lines, result);
}

void CSetupDlg::ShowWriteEnd(const HeaderLines& sent, const WriteResult& result) {
    switch (result.end) {
        case WriteEnd::Written:
            RememberTransferred(sent);
            Ask(108, BoxIcon::Information, BoxButtons::Ok);
            return;
        case WriteEnd::Unconfirmed:  // programmed all the same: never called a failure
            RememberTransferred(sent);
            AskText(FormatText(UiText(kTextWrittenNotConfirmed),
                               {UiText(*result.outcome.verifyFailure)}),
                    BoxIcon::Warning, BoxButtons::Ok);
            return;
        case WriteEnd::Mismatch:
            RememberTransferred(*result.outcome.readBack);
            ShowMismatch(sent, result.outcome);
            return;
        case WriteEnd::Failed:
            if (result.failure) {
                ShowTransferFailure(*result.failure);
            } else {
                AskText(result.error, BoxIcon::None, BoxButtons::Ok);
            }
            return;
        case WriteEnd::NoOperation:  // nothing was programmed: no confirmation
        case WriteEnd::Refused:
        case WriteEnd::Unchanged:  // the window always writes: never asked for
        case WriteEnd::Compared:
            return;
    }
}

// What was sent beside what the balance holds, line by line.
void CSetupDlg::ShowMismatch(const HeaderLines& sent, const WriteOutcome& outcome) {
    std::string text = UiText(kTextNotAsSent);
    for (const int line : outcome.differing) {
        const std::size_t i = static_cast<std::size_t>(line - 1);
        text += "\n" +
                FormatText(UiText(kTextLineDiffers), {std::to_string(line), cp1252::ToUtf8(sent[i]),
                                                      cp1252::ToUtf8((*outcome.readBack)[i])});
    }
    AskText(text, BoxIcon::Warning, BoxButtons::Ok);
}

// A write that began is recorded, whether it ended well or not; the window says when the
// record could not be kept, since the history would then be silently short.
void CSetupDlg::SayIfNotRecorded(const audit::TrailRecorder& recorder) {
    if (recorder.Problem()) {
        AskText(FormatText(UiText(kTextNotRecorded), {*recorder.Problem()}), BoxIcon::Warning,
                BoxButtons::Ok);
    }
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
