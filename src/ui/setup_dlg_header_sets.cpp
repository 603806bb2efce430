// CSetupDlg's header sets: the five lines opened from and saved to a file, and the question
// before typed lines are lost.
#include "app/cp1252.h"
#include "app/text_format.h"
#include "balance/header_set.h"
#include "ui/history_dlg.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

constexpr const char* kEntryLastFolder = "LastFolder";
constexpr const char* kSuggestedName = "header.txt";

// Both separators, so a path from either platform's dialog splits right.
std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

// A file directly under the root keeps its separator: "/a.txt" gives "/", while "/sets/a.txt"
// gives "/sets". A bare name gives an empty string, which RememberHeaderSetFolder takes as nothing
// to store.
std::string FolderOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at == 0 ? 1 : at);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// The fields change only after the whole file was read without a problem, so a failed read leaves
// the typed lines standing.
void CSetupDlg::OnOpenHeaderSet() {
    if (m_services.files == nullptr) {
        return;
    }
    FileRequest request;
    request.title = UiText(kTextOpenHeaderSetTitle);
    request.folder = HeaderSetFolder();
    request.filter = UiText(kTextHeaderSetFilter);
    const std::string path = m_services.files->Ask(request);
    if (path.empty()) {
        return;
    }
    // Stored before the file is read, so the next dialog starts in this folder even when the read
    // fails.
    RememberHeaderSetFolder(path);
    const HeaderSetRead read = ReadHeaderSet(path, m_settings.GetMaxHeaderLength());
    if (!read.ok()) {
        ShowHeaderSetProblem(read, path);
        return;
    }
    // m_transferred stays as it is: lines from a file are not yet in the balance, so where they
    // differ HeaderLinesChanged reports them.
    for (std::size_t i = 0; i < m_edHeader.size(); ++i) {
        m_edHeader[i].SetWindowText(read.lines[i]);
    }
}

void CSetupDlg::OnSaveHeaderSet() {
    if (m_services.files == nullptr) {
        return;
    }
    FileRequest request = SaveRequest(UiText(kTextSaveHeaderSetTitle), kSuggestedName,
                                      UiText(kTextHeaderSetFilter), "txt");
    request.folder = HeaderSetFolder();
    const std::string path = m_services.files->Ask(request);
    if (path.empty()) {
        return;
    }
    // As with opening, the folder counts once a path was chosen, whether or not the write
    // succeeds. Saving leaves m_transferred alone too, so lines kept in a file but not sent still
    // bring up the question when the window ends.
    RememberHeaderSetFolder(path);
    HeaderSetLines lines;
    for (std::size_t i = 0; i < m_edHeader.size(); ++i) {
        lines[i] = m_edHeader[i].GetWindowText();
    }
    // Writing yields only a problem code. It is wrapped in a HeaderSetRead so that both directions
    // share one reporter; the line and length left unset here are used for LineTooLong alone.
    HeaderSetRead failed;
    failed.problem = WriteHeaderSet(path, lines, m_services.headerSetForm);
    if (!failed.ok()) {
        ShowHeaderSetProblem(failed, path);
    }
}

// Call it only when ok() is false: the switch has no branch for success, and its default would
// report the file as unreadable.
void CSetupDlg::ShowHeaderSetProblem(const HeaderSetRead& read, const std::string& path) {
    const std::string name = FileNameOf(path);
    std::string text;
    switch (read.problem) {
        case HeaderSetProblem::TooManyLines:
            text = FormatText(UiText(kTextTooManyLines), {name});
            break;
        case HeaderSetProblem::LineTooLong:
            // The text's values go in this order: line number, file name, length found, model,
            // longest length allowed.
            text = FormatText(
                UiText(kTextLineTooLong),
                {std::to_string(read.line), name, std::to_string(read.length),
                 m_settings.GetModel(), std::to_string(m_settings.GetMaxHeaderLength())});
            break;
        case HeaderSetProblem::NotWritten:
            text = FormatText(UiText(kTextNotWritten), {name});
            break;
        case HeaderSetProblem::ReadOnly:
            text = FormatText(UiText(kTextReadOnly), {name});
            break;
        case HeaderSetProblem::Empty:
            text = FormatText(UiText(kTextHeaderSetEmpty), {name});
            break;
        case HeaderSetProblem::NotAFile:
            text = FormatText(UiText(kTextNotAFile), {name});
            break;
        case HeaderSetProblem::TooLarge:
            text = FormatText(UiText(kTextHeaderSetTooLarge),
                              {name, std::to_string(kMaxHeaderSetBytes)});
            break;
        // Problems without a case of their own end here, so a newly added one shows the general
        // text until it gets a case.
        default:
            text = FormatText(UiText(kTextUnreadable), {name});
            break;
    }
    AskText(text, BoxIcon::Warning, BoxButtons::Ok);
}

std::string CSetupDlg::HeaderSetFolder() const {
    return m_services.profile->GetProfileString(kSectionHeaderSets, kEntryLastFolder, "");
}

void CSetupDlg::RememberHeaderSetFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    // An unchanged folder is not written again, and a path without a folder does not wipe the
    // stored one.
    if (!folder.empty() && folder != HeaderSetFolder()) {
        m_services.profile->WriteProfileString(kSectionHeaderSets, kEntryLastFolder, folder);
    }
}

// Converts to UTF-8 because HeaderLinesChanged compares these strings directly with the fields'
// text. There must be no more lines than m_transferred has entries, since the loop runs over the
// lines.
void CSetupDlg::RememberTransferred(const HeaderLines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m_transferred[i] = cp1252::ToUtf8(lines[i]);
    }
}

void CSetupDlg::OnHistory() {
    if (!m_services.runDialog) {
        return;
    }
    // Opened, not read: the dialog reads what it shows.
    audit::TrailOpen opened{};
    std::string why;
    const std::string path = TrailNow().path;
    auto trail = audit::OpenTrailSource(path, opened, why);
    // Only these two results stop here with a message; after any other the dialog opens with
    // whatever source came back.
    if (opened == audit::TrailOpen::NotRegular || opened == audit::TrailOpen::Failed) {
        const TextId text = opened == audit::TrailOpen::NotRegular ? kTextHistoryNotRegular
                                                                   : kTextHistoryUnreadable;
        AskText(FormatText(UiText(text), {path}), BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    CHistoryDlg::Services services;
    services.boxes = m_services.boxes;
    services.files = m_services.files;
    // Stops at the shorter of the two: three lines fill the first three fields and leave the last
    // two as they were. The lines only reach the fields; sending them remains a separate step.
    services.copyBefore = [this](const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < m_edHeader.size() && i < lines.size(); ++i) {
            m_edHeader[i].SetWindowText(lines[i]);
        }
    };
    // The factory captures locals by reference and moves the trail out, so it must be called at
    // most once and before this method returns. Running the dialog modally keeps the locals alive
    // for it.
    m_services.runDialog(HistoryDialogTemplate(), [&](DialogView& view) {
        return std::make_unique<CHistoryDlg>(view, std::move(trail), services);
    });
}

// Compares the texts exactly, without trimming, so one blank added at the end of a line already
// counts as a change.
bool CSetupDlg::HeaderLinesChanged() const {
    for (std::size_t i = 0; i < m_edHeader.size(); ++i) {
        if (m_edHeader[i].GetWindowText() != m_transferred[i]) {
            return true;
        }
    }
    return false;
}

}  // namespace ardevo::ui
