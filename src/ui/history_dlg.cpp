#include "ui/history_dlg.h"

#include <algorithm>

#include "app/cp1252.h"
#include "app/text_file.h"
#include "app/text_format.h"
#include "batch/csv.h"
#include "serial/port_names.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

std::string Utf8Line(const std::string& bytes) {
    return cp1252::ToUtf8(bytes);
}

std::string VerifiedText(const audit::Entry& entry) {
    if (entry.verified.has_value()) {
        return UiText(*entry.verified ? kTextYes : kTextNo);
    }
    return UiText(entry.ok ? kTextNotPossible : kTextFailed);
}

}  // namespace

std::string JoinedLines(const HeaderLines& lines) {
    std::size_t used = lines.size();
    while (used > 0 && lines[used - 1].empty()) {
        --used;
    }
    std::string joined;
    for (std::size_t i = 0; i < used; ++i) {
        joined += (i > 0 ? " / " : "") + Utf8Line(lines[i]);
    }
    return joined;
}

std::string ShownTime(const std::string& trailTime) {
    if (trailTime.size() < 19 || trailTime[10] != 'T') {
        return trailTime;
    }
    return trailTime.substr(0, 10) + " " + trailTime.substr(11, 8) + " UTC";
}

CHistoryDlg::CHistoryDlg(DialogView& view, std::vector<audit::Entry> entries, Services services)
    : m_view(view), m_entries(std::move(entries)), m_services(std::move(services)) {}

bool CHistoryDlg::OnInitDialog() {
    m_view.SetWindowText(2000, UiText(kTextHistoryPort));
    m_view.SetWindowText(kHistoryCopyBeforeId, UiText(kTextCopyBefore));
    m_view.SetWindowText(kHistoryExportId, UiText(kTextExportCsv));
    m_view.SetWindowText(kIdCancel, UiText(kTextClose));
    m_view.SetColumns(
        kHistoryListId,
        {UiText(kTextColumnTime), UiText(kTextColumnPort), UiText(kTextColumnModel),
         UiText(kTextColumnIdentity), UiText(kTextColumnBeforeAfter), UiText(kTextColumnVerified)},
        {74, 30, 30, 50, 214, 40});
    FillFilter();
    FillRows();
    return true;
}

void CHistoryDlg::OnCommand(int controlId, Notification notification) {
    if (controlId == kHistoryPortFilterId && notification == Notification::SelChange) {
        FillRows();
    } else if (controlId == kHistoryListId && notification == Notification::SelChange) {
        UpdateButtons();
    } else if (notification == Notification::Clicked) {
        if (controlId == kHistoryCopyBeforeId) {
            OnCopyBefore();
        } else if (controlId == kHistoryExportId) {
            OnExport();
        } else if (controlId == kIdCancel) {
            OnCancel();
        }
    }
}

// Every port the trail names, in COM order, after the entry for all of them.
void CHistoryDlg::FillFilter() {
    std::vector<std::string> ports;
    for (const audit::Entry& entry : m_entries) {
        if (std::find(ports.begin(), ports.end(), entry.port) == ports.end()) {
            ports.push_back(entry.port);
        }
    }
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        return ParseComNumber(a) != ParseComNumber(b) ? ParseComNumber(a) < ParseComNumber(b)
                                                      : a < b;
    });
    m_view.ResetContent(kHistoryPortFilterId);
    m_view.AddString(kHistoryPortFilterId, UiText(kTextAllPorts));
    for (const std::string& port : ports) {
        m_view.AddString(kHistoryPortFilterId, port);
    }
    m_view.SetCurSel(kHistoryPortFilterId, 0);
}

void CHistoryDlg::FillRows() {
    const bool all = m_view.GetCurSel(kHistoryPortFilterId) <= 0;
    const std::string port = m_view.GetWindowText(kHistoryPortFilterId);
    m_view.ResetContent(kHistoryListId);
    m_shown.clear();
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (all || m_entries[i].port == port) {
            m_shown.push_back(i);
            m_view.AddRow(kHistoryListId, Cells(m_entries[i]));
        }
    }
    UpdateButtons();
}

std::vector<std::string> CHistoryDlg::Cells(const audit::Entry& entry) const {
    const std::string before = entry.before ? JoinedLines(*entry.before) : std::string("?");
    return {ShownTime(entry.time),
            entry.port,
            entry.model,
            entry.identity.value_or(""),
            before + " \u2192 " + JoinedLines(entry.after),
            VerifiedText(entry)};
}

// Only a row that kept its earlier lines has anything to restore.
void CHistoryDlg::UpdateButtons() {
    const int row = m_view.GetCurSel(kHistoryListId);
    const bool canCopy = row >= 0 && static_cast<std::size_t>(row) < m_shown.size() &&
                         m_entries[m_shown[static_cast<std::size_t>(row)]].before.has_value();
    m_view.EnableWindow(kHistoryCopyBeforeId, canCopy);
    m_view.EnableWindow(kHistoryExportId, !m_shown.empty());
}

void CHistoryDlg::OnCopyBefore() {
    const int row = m_view.GetCurSel(kHistoryListId);
    if (row < 0 || static_cast<std::size_t>(row) >= m_shown.size()) {
        return;
    }
    const audit::Entry& entry = m_entries[m_shown[static_cast<std::size_t>(row)]];
    if (!entry.before || !m_services.copyBefore) {
        return;
    }
    std::vector<std::string> lines;
    for (const std::string& line : *entry.before) {
        lines.push_back(Utf8Line(line));
    }
    m_services.copyBefore(lines);
    m_view.EndDialog(kIdOk);
}

std::string CHistoryDlg::ExportCsv() const {
    std::vector<std::string> heading = {"time", "port", "model", "identity"};
    for (const char* side : {"before", "after"}) {
        for (int n = 1; n <= 5; ++n) {
            heading.push_back(side + std::to_string(n));
        }
    }
    heading.insert(heading.end(), {"verified", "ok"});
    std::string csv = kByteOrderMark + csv::FormatRecord(heading);
    for (const std::size_t i : m_shown) {
        const audit::Entry& e = m_entries[i];
        std::vector<std::string> row = {e.time, e.port, e.model, e.identity.value_or("")};
        for (std::size_t n = 0; n < 5; ++n) {
            row.push_back(e.before ? Utf8Line((*e.before)[n]) : std::string());
        }
        for (const std::string& line : e.after) {
            row.push_back(Utf8Line(line));
        }
        row.push_back(!e.verified ? "" : *e.verified ? "true" : "false");
        row.push_back(e.ok ? "true" : "false");
        // A header or an identity is text from a balance, never a formula or a number.
        std::transform(row.begin(), row.end(), row.begin(), csv::GuardCell);
        csv += csv::FormatRecord(row);
    }
    return csv;
}

void CHistoryDlg::OnExport() {
    if (m_services.files == nullptr) {
        return;
    }
    FileRequest request;
    request.save = true;
    request.fileName = "header-history.csv";
    request.filter = UiText(kTextCsvFilter);
    request.suffix = "csv";
    const std::string path = m_services.files->Ask(request);
    if (path.empty() || WriteWholeFile(path, ExportCsv())) {
        return;
    }
    BoxRequest box;
    box.owned = true;
    box.text = FormatText(UiText(kTextNotWritten), {path});
    box.icon = BoxIcon::Warning;
    box.buttons = BoxButtons::Ok;
    m_services.boxes->Show(box);
}

}  // namespace ardevo::ui
