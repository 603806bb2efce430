#pragma once
// CHistoryDlg: the header history (dialog 140), the audit trail as a list, newest first, that
// can be narrowed to one port. A row's "before" lines go back into the main window's fields,
// so an earlier header can be restored; the list shown can be exported as CSV.

#include <functional>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "audit/audit_trail.h"
#include "ui/dialog_view.h"
#include "ui/file_dialogs.h"

namespace ardevo::ui {

inline constexpr int kHistoryPortFilterId = 2001;
inline constexpr int kHistoryListId = 2002;
inline constexpr int kHistoryCopyBeforeId = 2003;
inline constexpr int kHistoryExportId = 2004;

class CHistoryDlg : public DialogHandler {
public:
    struct Services {
        MessageBoxes* boxes = nullptr;
        FileDialogs* files = nullptr;
        // Puts five lines (UTF-8) into the main window's header fields.
        std::function<void(const std::vector<std::string>&)> copyBefore;
    };

    CHistoryDlg(DialogView& view, std::vector<audit::Entry> entries, Services services);

    bool OnInitDialog() override;
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int) override {}
    void OnOK() override { m_view.EndDialog(kIdOk); }
    void OnCancel() override { m_view.EndDialog(kIdCancel); }

    // The rows shown, as indices into the entries, in list order.
    const std::vector<std::size_t>& Shown() const { return m_shown; }
    // The CSV of the rows shown (docs/window.md gives its columns).
    std::string ExportCsv() const;

private:
    void FillFilter();
    void FillRows();
    void UpdateButtons();
    void OnCopyBefore();
    void OnExport();
    std::vector<std::string> Cells(const audit::Entry& entry) const;

    DialogView& m_view;
    std::vector<audit::Entry> m_entries;  // as the trail holds them, oldest first
    Services m_services;
    std::vector<std::size_t> m_shown;
};

// Lines 1 to 5 as one cell: joined by " / ", empty lines at the end left out.
std::string JoinedLines(const HeaderLines& lines);
// "2026-12-22T06:38:27.123Z" as a person reads it: "2026-12-22 06:38:27 UTC".
std::string ShownTime(const std::string& trailTime);

}  // namespace ardevo::ui
