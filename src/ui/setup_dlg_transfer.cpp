// CSetupDlg's Get and Set, and the progress sink the protocols report to.
#include "app/cp1252.h"
#include "app/failures.h"
#include "app/text_format.h"
#include "balance/line_check.h"
#include "balance/transfer.h"
#include "diagnostics/port_diagnosis.h"
#include "serial/platform.h"
#include "ui/one_run_progress.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {

void CSetupDlg::OnGetHeader() {
    const serialio::HolderRun run(m_settings.GetPortMap().Holders());
    HeaderLines lines;
    const BalanceModel* model = m_settings.CurrentModel();
    std::string identity;
    try {
        // Nothing was read when there is no operation to read with: the fields keep what
        // the user has in them.
        Transfer transfer = m_settings.MakeTransfer();
        transfer.identity = &identity;
        if (model == nullptr || !GetHeader(*model, transfer, lines)) {
            return;
        }
    } catch (TextId failure) {
        ShowFailureStatus(failure, identity);
        ShowTransferFailure(failure);
        return;
    }
    ShowReadStatus(identity);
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
    if (!LinesToSend(lines, marked) ||
        (marked && Ask(kTextNotAscii, BoxIcon::Warning, BoxButtons::YesNo) == BoxAnswer::No)) {
        return;
    }
    const BalanceModel* model = m_settings.CurrentModel();
    if (model == nullptr) {
        return;
    }
    // Each press is a run of its own, under the policy as it stands now: its trail, a record
    // it can keep, the reason it may want.
    audit::RunTrail trail(MachinePolicy(), *m_services.profile, "ardevo", std::nullopt, OwnTrail());
    std::optional<std::string> reason;
    if (!MayRecord(trail) || !AskReason(trail.GetPolicy(), reason)) {
        return;
    }
    WriteResult result = Write(trail, reason, *model, lines, WriteOptions{true, true});
    // Under a policy that wants every write read back, there is no writing without a backup.
    if (BackupFailed(*model, result) && !trail.GetPolicy().writesVerify) {
        if (!AskNoBackup()) {
            ShowWriteStatus(result);  // the question said why; nothing was sent
            return;
        }
        result = Write(trail, reason, *model, lines, WriteOptions{false, true});
    }
    ShowWriteEnd(lines, result);
}

// One write, its progress one run of the bar over every step it takes.
WriteResult CSetupDlg::Write(audit::RunTrail& trail, const std::optional<std::string>& reason,
                             const BalanceModel& model, const HeaderLines& lines,
                             const WriteOptions& options) {
    const int steps =
        CanReadBack(model) ? (options.backup ? 1 : 0) + 1 + (options.verify ? 1 : 0) : 1;
    OneRunProgress progress(*this, steps);
    Transfer transfer = m_settings.MakeTransfer();
    transfer.sink = &progress;
    audit::TrailRecorder recorder(&trail.Trail(), "ardevo");
    trail.Prepare(recorder, reason);
    WriteResult result = WriteAndRecord(model, transfer, lines, options, recorder);
    SayIfNotRecorded(recorder);
    return result;
}

// A backup that could not be read, the balance answering but not as asked (a port that would
// not open, or a line that cannot be sent, fails the write itself the same way again).
bool CSetupDlg::BackupFailed(const BalanceModel& model, const WriteResult& result) const {
    return CanReadBack(model) && result.end == WriteEnd::Failed && !result.outcome.attempted &&
           result.failure == kFailNoData;
}

// Without this way round, a balance whose reads fail could never be written from the window.
bool CSetupDlg::AskNoBackup() {
    BoxRequest request;
    request.text = UiText(kTextNoBackupWriteAnyway);
    request.icon = BoxIcon::Warning;
    request.buttons = BoxButtons::YesNo;
    request.noByDefault = true;  // writing without a backup is the person's choice, not Enter's
    return m_services.boxes->Show(request) == BoxAnswer::Yes;
}

void CSetupDlg::ShowWriteEnd(const HeaderLines& sent, const WriteResult& result) {
    ShowWriteStatus(result);
    switch (result.end) {
        case WriteEnd::Written:
            RememberTransferred(sent);
            Ask(kTextHeaderWritten, BoxIcon::Information, BoxButtons::Ok);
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

// The fields as the balance takes them, by the rules every front end shares. A character
// Windows-1252 cannot hold is refused by name with nothing sent, as the command line refuses
// it: sent as "?", it would be lost without the person seeing it. `marked` tells of a line
// outside printable ASCII, which the person is asked about.
bool CSetupDlg::LinesToSend(HeaderLines& lines, bool& marked) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string utf8 = m_edHeader[i].GetWindowText();
        CheckedLine checked = CheckHeaderLine(utf8, 0);  // the typing limit is the length's
        if (checked.fault == LineFault::NotWindows1252) {
            AskText(FormatText(UiText(kTextNotWindows1252Line),
                               {std::to_string(i + 1), NamedCharacter(utf8, checked.at)}),
                    BoxIcon::Warning, BoxButtons::Ok);
            return false;
        }
        marked = marked || checked.fault == LineFault::OutsidePrintableAscii;
        lines[i] = std::move(checked.bytes);
    }
    return true;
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
        AskText(FormatText(UiText(kTextNotRecorded), {recorder.Problem()->Text()}),
                BoxIcon::Warning, BoxButtons::Ok);
    }
}

// A port that would not open says why where the system can tell; any other failure shows its
// text as it is.
void CSetupDlg::ShowTransferFailure(TextId failure) {
    AskText(TransferFailureMessage(failure, m_settings.MakeTransfer()), BoxIcon::None,
            BoxButtons::Ok);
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
