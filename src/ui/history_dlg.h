#pragma once
// CHistoryDlg: the header history (dialog 140), the audit trail as a list, newest first, that
// can be narrowed to one port. A row's "before" lines go back into the main window's fields,
// so an earlier header can be restored; the list shown can be exported as CSV.
//
// A lab's trail holds years of writes, so nothing here holds the trail: the list is read from
// the trail's end a page at a time as it is scrolled (the view makes only the rows it shows),
// the ports for the filter are gathered a slice at a time while the dialog is open, and the
// export streams the trail to its file in slices that keep the window answering, showing how
// far it has come and letting the user cancel it. Above the list, the trail's chain is checked
// the same way, a slice at a time once the first rows show, and its verdict said.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "audit/trail_pages.h"
#include "ui/dialog_view.h"
#include "ui/file_dialogs.h"

namespace ardevo::ui {

inline constexpr int kHistoryTimerId = 1;
// Rows found at a time: more than a screen holds.
inline constexpr std::size_t kHistoryPage = 100;
// Lines read in one slice of the timer: a few milliseconds, so that the window answers and
// paints while the ports are gathered. An export, which the user waits for, takes more.
inline constexpr std::size_t kHistorySlice = 1000;
inline constexpr std::size_t kHistoryExportSlice = 4000;
// Lines of the chain's check in one slice: each is parsed and hashed, a few microseconds.
inline constexpr std::size_t kHistoryCheckSlice = 1000;

class CHistoryDlg : public DialogHandler, private RowSource {
public:
    struct Services {
        MessageBoxes* boxes = nullptr;
        FileDialogs* files = nullptr;
        // Puts five lines (UTF-8) into the main window's header fields.
        std::function<void(const std::vector<std::string>&)> copyBefore;
    };

    // `trail` is the trail opened for reading; none: an empty trail.
    CHistoryDlg(DialogView& view, std::unique_ptr<audit::TrailSource> trail, Services services);
    ~CHistoryDlg() override;

    bool OnInitDialog() override;
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int) override {}
    void OnOK() override { m_view.EndDialog(kIdOk); }
    void OnCancel() override;
    void OnTimer(int timerId) override;

    // Rows found so far, and whether an export is under way.
    std::size_t Rows() const { return m_pages.Count(); }
    bool Exporting() const { return m_export != nullptr; }
    // Whether the chain's verdict is in.
    bool Checked() const { return m_check == nullptr; }

private:
    struct Export;
    struct Check;

    int RowCount() const override { return int(m_pages.Count()); }
    std::vector<std::string> RowCells(int row) override;
    bool CanFetchMore() const override { return !m_pages.AtStart(); }
    bool FetchMore() override;

    void FillFilter();
    void OnFilter();
    void UpdateButtons();
    void OnCopyBefore();
    void OnExport();
    void ExportSlice();
    void EndExport(bool done);
    void KeepTimer();
    void CheckSlice();
    void EndCheck();

    DialogView& m_view;
    audit::TrailPages m_pages;
    Services m_services;
    std::unique_ptr<Export> m_export;
    std::unique_ptr<Check> m_check;  // none once the verdict is in
    std::size_t m_portsShown = 0;
    bool m_portsDone = false;
    bool m_timer = false;
};

// Lines 1 to 5 as one cell: joined by " / ", empty lines at the end left out.
std::string JoinedLines(const HeaderLines& lines);
// "2026-12-22T06:38:27.123Z" as a person reads it, on the computer's clock with its offset:
// "2026-12-22 07:38:27 +01:00" in Berlin.
std::string ShownTime(const std::string& trailTime);
// The CSV heading and one entry's record (docs/window.md gives its columns).
std::string ExportHeading();
// `interrupted`: a begun entry that no done entry names.
std::string ExportRecord(const audit::Entry& entry, bool interrupted);

}  // namespace ardevo::ui
