#include "ui/history_dlg.h"

#include <algorithm>
#include <set>

#include "app/cp1252.h"
#include "app/text_file.h"
#include "app/text_format.h"
#include "audit/chain_words.h"
#include "audit/trail_time.h"
#include "batch/csv.h"
#include "serial/port_names.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kTimerMs = 20;

std::string Utf8Line(const std::string& bytes) {
    return cp1252::ToUtf8(bytes);
}

std::string VerifiedText(const audit::Entry& entry) {
    if (entry.IsBegun()) {
        return UiText(kTextInterrupted);  // begun, and no end was ever recorded
    }
    if (entry.verified.has_value()) {
        return UiText(*entry.verified ? kTextYes : kTextNo);
    }
    return UiText(entry.ok ? kTextNotPossible : kTextFailed);
}

// COM3 before COM10; names that are no COM name after, in their own order.
bool ComOrder(const std::string& a, const std::string& b) {
    return ParseComNumber(a) != ParseComNumber(b) ? ParseComNumber(a) < ParseComNumber(b) : a < b;
}

}  // namespace

// The export under way: the trail read from the end of the pages as they were opened, each
// entry that passes the filter written as it is found, into a file beside the target that
// takes the target's place only when all of it is written.
struct CHistoryDlg::Export {
    Export(audit::TrailSource& source, std::uint64_t from) : reader(source, from), end(from) {}
    audit::TrailBackward reader;
    std::uint64_t end;
    std::string port;
    std::string path;
    std::unique_ptr<NewTextFile> file;  // null when it could not be made
    FileWrite refusal = FileWrite::Failed;
    std::size_t rows = 0;
    // Read from the end, a done entry comes before its begun entry: the begun entries named
    // by a done entry not yet met, so that one no done entry names is marked interrupted.
    std::set<long long> done;
};

// The chain's check under way: the trail read from its start up to where the pages end, so
// that entries appended while the dialog is open stay out of it as they stay out of the list.
struct CHistoryDlg::Check {
    explicit Check(audit::TrailSource* source, std::uint64_t to) : end(to) {
        if (source != nullptr) {
            reader = std::make_unique<audit::TrailForward>(*source);
        }
    }
    std::unique_ptr<audit::TrailForward> reader;  // none: an empty trail
    std::uint64_t end;
    audit::ChainChecker checker;
};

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
    return audit::LocalTimeText(trailTime);
}

std::string ExportHeading() {
    std::vector<std::string> heading = {"time", "port", "model", "identity"};
    for (const char* side : {"before", "after"}) {
        for (int n = 1; n <= 5; ++n) {
            heading.push_back(side + std::to_string(n));
        }
    }
    heading.insert(heading.end(), {"verified", "ok"});
    // Added later, after the first columns, so that sheets made for those keep working.
    heading.insert(heading.end(),
                   {"user", "host", "program", "version", "device", "code", "seq", "event", "begun",
                    "prev", "reason", "run_id", "verify_error", "local_time", "interrupted"});
    return csv::FormatRecord(heading);
}

namespace {

std::string Number(const std::optional<long long>& n) {
    return n ? std::to_string(*n) : std::string();
}

}  // namespace

// A null of the entry is an empty cell; a begun entry has no outcome yet.
std::string ExportRecord(const audit::Entry& e, bool interrupted) {
    const bool begun = e.IsBegun();
    std::vector<std::string> row = {e.time, e.port, e.model, e.identity.value_or("")};
    for (std::size_t n = 0; n < 5; ++n) {
        row.push_back(e.before ? Utf8Line((*e.before)[n]) : std::string());
    }
    for (const std::string& line : e.after) {
        row.push_back(Utf8Line(line));
    }
    row.push_back(!e.verified ? "" : *e.verified ? "true" : "false");
    row.push_back(begun ? "" : e.ok ? "true" : "false");
    row.insert(row.end(), {e.user, e.host, e.program, e.version, e.device.value_or(""),
                           begun ? "" : std::to_string(e.code), Number(e.seq), e.event,
                           Number(e.begun), e.prev.value_or(""), e.reason.value_or(""),
                           e.runId.value_or(""), e.verifyError.value_or(""),
                           audit::LocalTimeText(e.time), interrupted ? "true" : ""});
    // A header or an identity is text from a balance, never a formula or a number.
    std::transform(row.begin(), row.end(), row.begin(), csv::GuardCell);
    return csv::FormatRecord(row);
}

CHistoryDlg::CHistoryDlg(DialogView& view, std::unique_ptr<audit::TrailSource> trail,
                         Services services)
    : m_view(view),
      m_pages(std::move(trail)),
      m_services(std::move(services)),
      m_check(std::make_unique<Check>(m_pages.Source(), m_pages.End())) {}

CHistoryDlg::~CHistoryDlg() {
    if (m_export) {
        EndExport(false);
    }
}

bool CHistoryDlg::OnInitDialog() {
    m_view.SetCaption(UiText(kTextHistoryCaption));
    m_view.SetWindowText(kHistoryPortLabelId, UiText(kTextHistoryPort));
    m_view.SetWindowText(kHistoryCopyBeforeId, UiText(kTextCopyBefore));
    m_view.SetWindowText(kHistoryExportId, UiText(kTextExportCsv));
    m_view.SetWindowText(kHistoryExportStateId, "");
    m_view.SetWindowText(kHistoryVerdictId, UiText(kTextChainChecking));
    m_view.SetWindowText(kIdCancel, UiText(kTextClose));
    m_view.SetColumns(
        kHistoryListId,
        {UiText(kTextColumnTime), UiText(kTextColumnPort), UiText(kTextColumnModel),
         UiText(kTextColumnIdentity), UiText(kTextColumnBeforeAfter), UiText(kTextColumnVerified)},
        {74, 30, 30, 50, 214, 40});
    m_pages.ReadOn(kHistoryPage);
    m_view.SetRowSource(kHistoryListId, this);
    m_view.FitColumns(kHistoryListId);
    // A trail of a few months names all its ports in the first slice; a longer one adds them
    // to the filter while the dialog is open.
    m_portsDone = m_pages.GatherPorts(kHistorySlice);
    FillFilter();
    UpdateButtons();
    KeepTimer();
    return true;
}

void CHistoryDlg::OnCommand(int controlId, Notification notification) {
    if (controlId == kHistoryPortFilterId && notification == Notification::SelChange) {
        OnFilter();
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

void CHistoryDlg::OnCancel() {
    if (m_export) {
        EndExport(false);
    }
    m_view.EndDialog(kIdCancel);
}

// Each tick does a slice of what is left: the export, a filter's first page, the ports.
void CHistoryDlg::OnTimer(int timerId) {
    if (timerId != kHistoryTimerId) {
        return;
    }
    if (m_export) {
        ExportSlice();
    } else if (m_pages.Count() < kHistoryPage && !m_pages.AtStart()) {
        if (m_pages.ReadOn(kHistoryPage - m_pages.Count(), kHistorySlice) > 0) {
            m_view.RowsChanged(kHistoryListId);
            m_view.FitColumns(kHistoryListId);
            UpdateButtons();
        }
    } else {
        if (m_check) {
            CheckSlice();
        }
        if (!m_portsDone) {
            m_portsDone = m_pages.GatherPorts(kHistorySlice);
            if (m_pages.Ports().size() != m_portsShown) {
                FillFilter();
            }
        }
    }
    KeepTimer();
}

void CHistoryDlg::KeepTimer() {
    const bool wanted = m_export || (m_pages.Count() < kHistoryPage && !m_pages.AtStart()) ||
                        !m_portsDone || m_check;
    if (wanted != m_timer) {
        m_view.SetTimer(kHistoryTimerId, wanted ? kTimerMs : 0);
        m_timer = wanted;
    }
}

void CHistoryDlg::CheckSlice() {
    Check& c = *m_check;
    audit::TrailLine line;
    for (std::size_t lines = 0; lines < kHistoryCheckSlice; ++lines) {
        if (c.reader == nullptr || !c.reader->Next(line) || line.offset >= c.end ||
            !audit::FeedLine(c.checker, line)) {
            EndCheck();
            return;
        }
    }
}

// The verdict as `ardevo-cli log --verify` gives it, with the first torn line, if any.
void CHistoryDlg::EndCheck() {
    const std::unique_ptr<Check> c = std::move(m_check);
    if (c->reader != nullptr && c->reader->Failed()) {
        m_view.SetWindowText(kHistoryVerdictId, UiText(kTextChainUnread));
        return;
    }
    std::string verdict = audit::VerdictWords(c->checker).Text();
    if (!c->checker.TornLines().empty()) {
        verdict += " \u00B7 " + audit::TornWords(c->checker.TornLines().front()).Text();
    }
    m_view.SetWindowText(kHistoryVerdictId, verdict);
}

std::vector<std::string> CHistoryDlg::RowCells(int row) {
    const std::optional<audit::Entry> entry = m_pages.At(std::size_t(row));
    if (!entry) {
        return {};
    }
    const std::string before = entry->before ? JoinedLines(*entry->before) : std::string("?");
    return {ShownTime(entry->time),
            entry->port,
            entry->model,
            entry->identity.value_or(""),
            before + " \u2192 " + JoinedLines(entry->after),
            VerifiedText(*entry)};
}

bool CHistoryDlg::FetchMore() {
    return m_pages.ReadOn(kHistoryPage) > 0;
}

// The ports found so far, in COM order, after the entry for all of them; the one picked stays
// picked while more are found.
void CHistoryDlg::FillFilter() {
    std::vector<std::string> ports(m_pages.Ports().begin(), m_pages.Ports().end());
    if (!m_pages.Port().empty() && m_pages.Ports().count(m_pages.Port()) == 0) {
        ports.push_back(m_pages.Port());
    }
    std::sort(ports.begin(), ports.end(), ComOrder);
    m_view.ResetContent(kHistoryPortFilterId);
    m_view.AddString(kHistoryPortFilterId, UiText(kTextAllPorts));
    int selected = 0;
    for (const std::string& port : ports) {
        const int index = m_view.AddString(kHistoryPortFilterId, port);
        selected = port == m_pages.Port() ? index : selected;
    }
    m_view.SetCurSel(kHistoryPortFilterId, selected);
    m_portsShown = m_pages.Ports().size();
}

void CHistoryDlg::OnFilter() {
    const bool all = m_view.GetCurSel(kHistoryPortFilterId) <= 0;
    m_pages.Filter(all ? std::string() : m_view.GetWindowText(kHistoryPortFilterId));
    m_pages.ReadOn(kHistoryPage, kHistorySlice);
    m_view.RowsChanged(kHistoryListId);
    m_view.FitColumns(kHistoryListId);
    UpdateButtons();
    KeepTimer();
}

// Only a row that kept its earlier lines has anything to restore.
void CHistoryDlg::UpdateButtons() {
    const int row = m_view.GetCurSel(kHistoryListId);
    const std::optional<audit::Entry> entry =
        row >= 0 ? m_pages.At(std::size_t(row)) : std::nullopt;
    m_view.EnableWindow(kHistoryCopyBeforeId, !m_export && entry && entry->before.has_value());
    m_view.EnableWindow(kHistoryExportId, m_export || m_pages.Count() > 0);
}

void CHistoryDlg::OnCopyBefore() {
    const int row = m_view.GetCurSel(kHistoryListId);
    const std::optional<audit::Entry> entry =
        row >= 0 ? m_pages.At(std::size_t(row)) : std::nullopt;
    if (!entry || !entry->before || !m_services.copyBefore) {
        return;
    }
    std::vector<std::string> lines;
    for (const std::string& line : *entry->before) {
        lines.push_back(Utf8Line(line));
    }
    m_services.copyBefore(lines);
    m_view.EndDialog(kIdOk);
}

// The button starts an export, and while one runs it cancels it.
void CHistoryDlg::OnExport() {
    if (m_export) {
        EndExport(false);
        return;
    }
    if (m_services.files == nullptr || m_pages.Source() == nullptr) {
        return;
    }
    const std::string path = m_services.files->Ask(SaveRequest(
        UiText(kTextExportHistoryTitle), "header-history.csv", UiText(kTextCsvFilter), "csv"));
    if (path.empty()) {
        return;
    }
    m_export = std::make_unique<Export>(*m_pages.Source(), m_pages.End());
    m_export->port = m_pages.Port();
    m_export->path = path;
    // Through a new file nobody can have planted, which takes the target's place only whole.
    m_export->file = BeginTextFile(path, m_export->refusal);
    if (m_export->file != nullptr) {
        m_export->file->Append(std::string(kByteOrderMark) + ExportHeading());
    }
    m_view.SetWindowText(kHistoryExportId, UiText(kTextCancelExport));
    m_view.SetWindowText(kHistoryExportStateId, FormatText(UiText(kTextExportProgress), {"0"}));
    UpdateButtons();
    if (m_export->file == nullptr) {
        EndExport(true);  // could not be made: said as a failed write
        return;
    }
    KeepTimer();
}

void CHistoryDlg::ExportSlice() {
    Export& x = *m_export;
    audit::TrailLine line;
    for (std::size_t lines = 0; lines < kHistoryExportSlice; ++lines) {
        if (!x.reader.Next(line)) {
            EndExport(true);
            return;
        }
        const std::optional<audit::Entry> e = audit::EntryOf(line);
        if (e && (x.port.empty() || e->port == x.port)) {
            if (e->event == audit::kEventDone && e->begun) {
                x.done.insert(*e->begun);
            }
            const bool interrupted = e->IsBegun() && e->seq && x.done.erase(*e->seq) == 0;
            if (!x.file->Append(ExportRecord(*e, interrupted))) {
                EndExport(true);
                return;
            }
            ++x.rows;
        }
    }
    const std::uint64_t percent = x.end > 0 ? (x.end - x.reader.Position()) * 100 / x.end : 100;
    m_view.SetWindowText(kHistoryExportStateId,
                         FormatText(UiText(kTextExportProgress), {std::to_string(percent)}));
}

// A finished export takes the target's place; a cancelled or failed one leaves no file, and a
// failed one says so.
void CHistoryDlg::EndExport(bool finished) {
    std::unique_ptr<Export> x = std::move(m_export);
    // Destroying an unfinished file drops it and leaves the target as it was.
    const bool written = finished && x->file != nullptr && !x->reader.Failed() &&
                         x->file->Finish() == FileWrite::Written;
    m_view.SetWindowText(kHistoryExportId, UiText(kTextExportCsv));
    m_view.SetWindowText(kHistoryExportStateId,
                         written    ? FormatText(UiText(kTextExported), {std::to_string(x->rows)})
                         : finished ? std::string()
                                    : UiText(kTextExportCancelled));
    UpdateButtons();
    KeepTimer();
    if (finished && !written) {
        BoxRequest box;
        box.owned = true;
        box.text = FormatText(
            UiText(x->refusal == FileWrite::ReadOnly ? kTextReadOnly : kTextNotWritten), {x->path});
        box.icon = BoxIcon::Warning;
        box.buttons = BoxButtons::Ok;
        m_services.boxes->Show(box);
    }
}

}  // namespace ardevo::ui
