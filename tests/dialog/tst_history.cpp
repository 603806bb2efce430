// The header history on the fake view: newest first, narrowed to a port, a row's "before"
// lines back into the main window's fields, and the CSV export read back as a spreadsheet
// would.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "batch/csv.h"
#include "dialog_rig.h"
#include "lab_entry.h"
#include "time_zone.h"
#include "ui/history_dlg.h"
#include "ui/window_texts.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

using Strings = std::vector<std::string>;
using ui::kHistoryListId;

audit::Entry Write(const char* time, const char* port, const char* model,
                   std::optional<HeaderLines> before, HeaderLines after,
                   std::optional<bool> verified, int code) {
    audit::Entry e = LabEntry(port);
    e.time = time;
    e.program = "ardevo";
    e.model = model;
    if (before) {
        e.identity = "1234567890";
    }
    e.before = before;
    e.after = after;
    e.verified = verified;
    e.code = code;
    e.ok = code == 0;
    return e;
}

// Three writes: a verified one on COM3, a print-key one on COM1, one on COM3 that did not take.
void FillTrail(DialogRig& rig) {
    const audit::Entry writes[] = {
        Write("2026-12-20T08:00:00.000Z", "COM3", "MYD", HeaderLines{"Old lab", "Room 1"},
              HeaderLines{"New lab", "Room 1"}, true, 0),
        Write("2026-12-21T09:30:00.500Z", "COM1", "317", std::nullopt, HeaderLines{"Key"},
              std::nullopt, 0),
        Write("2026-12-22T10:15:42.250Z", "COM3", "MYD", HeaderLines{"x, \"quoted\""},
              HeaderLines{"Gr\xFC\xDF"
                          "e"},
              false, 5),
    };
    for (const audit::Entry& e : writes) {
        QVERIFY(!rig.trail.Append(e));
    }
}

std::string LineFor(int n, const char* port = "COM3") {
    audit::Entry e = Write("2026-12-20T08:00:00.000Z", port, "MYD", std::nullopt,
                           HeaderLines{"write " + std::to_string(n)}, std::nullopt, 0);
    return audit::ToJsonLine(e);
}

// `count` writes numbered from `first`, appended as the trail's writer appends them; written
// in one go, as a test's fixture need not be flushed line by line.
void WriteMany(const std::string& path, int first, int count) {
    std::string lines;
    for (int n = first; n < first + count; ++n) {
        lines += LineFor(n);
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << lines;
}

// Runs the dialog's timer until the export under way has ended.
void RunExport(FakeView& view, ui::DialogHandler& handler) {
    auto& history = static_cast<ui::CHistoryDlg&>(handler);
    for (int tick = 0; tick < 1000 && history.Exporting(); ++tick) {
        handler.OnTimer(ui::kHistoryTimerId);
    }
    QVERIFY(!history.Exporting());
    QCOMPARE(view.GetWindowText(ui::kHistoryExportId), std::string("Export CSV..."));
}

// Opens the history on the started window, exports all of it to `path` and reads that back.
csv::Table ExportAll(DialogRig& rig, const std::string& path) {
    rig.files.answers = {path};
    rig.whileDialogOpen = [](FakeView& view, ui::DialogHandler& handler) {
        view.Click(ui::kHistoryExportId);
        RunExport(view, handler);
    };
    rig.dlg->OnSysCommand(ui::kHistoryCommandId);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail("the export left no file", __FILE__, __LINE__);
        return {};
    }
    const QByteArray bytes = file.readAll();
    return csv::Parse(std::string_view(bytes.constData(), bytes.size()));
}

Strings Column(const FakeView& view, std::size_t column) {
    Strings cells;
    for (const auto& row : view.At(kHistoryListId).rows) {
        cells.push_back(row.at(column));
    }
    return cells;
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT

    // The times show on the clock of a lab in Berlin, with its offset.
    std::unique_ptr<TimeZone> m_zone;

private slots:
    void initTestCase() { m_zone = std::make_unique<TimeZone>("Europe/Berlin"); }
    void cleanupTestCase() { m_zone.reset(); }
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void listsTheTrailNewestFirst() {
        DialogRig rig;
        FillTrail(rig);
        rig.Start();
        bool seen = false;
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            seen = true;
            QCOMPARE(view.At(kHistoryListId).columns,
                     (Strings{"Time", "Port", "Model", "Identity", "Before → after", "Verified"}));
            QCOMPARE(Column(view, 0),
                     (Strings{"2026-12-22 11:15:42 +01:00", "2026-12-21 10:30:00 +01:00",
                              "2026-12-20 09:00:00 +01:00"}));
            QCOMPARE(Column(view, 1), (Strings{"COM3", "COM1", "COM3"}));
            QCOMPARE(Column(view, 3), (Strings{"1234567890", "", "1234567890"}));
            QCOMPARE(Column(view, 4), (Strings{"x, \"quoted\" → Grüße", "? → Key",
                                               "Old lab / Room 1 → New lab / Room 1"}));
            QCOMPARE(Column(view, 5), (Strings{"no", "not possible", "yes"}));
            QVERIFY(!view.IsWindowEnabled(ui::kHistoryCopyBeforeId));  // nothing selected
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QVERIFY(seen);
    }

    void filterByPort_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("rows");
        QTest::newRow("all") << "All ports" << 3;
        QTest::newRow("COM1") << "COM1" << 1;
        QTest::newRow("COM3") << "COM3" << 2;
    }
    void filterByPort() {
        QFETCH(QString, port);
        QFETCH(int, rows);
        DialogRig rig;
        FillTrail(rig);
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            QCOMPARE(view.Entries(ui::kHistoryPortFilterId),
                     (Strings{"All ports", "COM1", "COM3"}));
            view.Pick(ui::kHistoryPortFilterId, port.toStdString());
            QCOMPARE(view.GetCount(kHistoryListId), rows);
            for (const std::string& shown : Column(view, 1)) {
                QVERIFY(port == "All ports" || shown == port.toStdString());
            }
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    void copyBeforeRestoresAnEarlierHeader() {
        DialogRig rig;
        FillTrail(rig);
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            view.SelectRow(kHistoryListId, 1);  // the print-key write kept nothing before
            QVERIFY(!view.IsWindowEnabled(ui::kHistoryCopyBeforeId));
            view.SelectRow(kHistoryListId, 2);
            QVERIFY(view.IsWindowEnabled(ui::kHistoryCopyBeforeId));
            view.Click(ui::kHistoryCopyBeforeId);
            QCOMPARE(view.endResults, std::vector<int>{ui::kIdOk});
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        Strings fields;
        for (int id : {1014, 1016, 1020, 1022, 1027}) {
            fields.push_back(rig.Text(id));
        }
        QCOMPARE(fields, (Strings{"Old lab", "Room 1", "", "", ""}));
        QVERIFY(rig.dlg->HeaderLinesChanged());  // restored in the fields, not yet on the balance
    }

    void exportWritesTheRowsShown() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("history.csv").toStdString();
        DialogRig rig;
        FillTrail(rig);
        rig.Start();
        rig.files.answers = {path};
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            view.Pick(ui::kHistoryPortFilterId, "COM3");
            view.Click(ui::kHistoryExportId);
            RunExport(view, handler);
            QCOMPARE(view.GetWindowText(ui::kHistoryExportStateId), std::string("2 rows exported"));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        // A save question that says what it saves, and of which type.
        const ui::FileRequest& asked = rig.files.requests.at(0);
        QVERIFY(asked.save);
        QCOMPARE(asked.title, std::string("Export the header history as CSV"));
        QCOMPARE(asked.filter, std::string("CSV files (*.csv)"));
        QCOMPARE(asked.fileName, std::string("header-history.csv"));
        QCOMPARE(asked.suffix, std::string("csv"));
        QVERIFY(rig.boxes.requests.empty());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const csv::Table table = csv::Parse(std::string_view(bytes.constData(), bytes.size()));
        QVERIFY(!table.error);
        QCOMPARE(table.records.size(), std::size_t(3));
        const Strings heading = table.records[0].fields;
        QCOMPARE(heading.size(), std::size_t(31));
        QCOMPARE(heading.front(), std::string("time"));
        QCOMPARE(heading[4], std::string("before1"));
        QCOMPARE(heading[9], std::string("after1"));
        QCOMPARE(heading[15], std::string("ok"));
        const Strings newest = table.records[1].fields;
        QCOMPARE(newest[0], std::string("2026-12-22T10:15:42.250Z"));
        QCOMPARE(newest[4], std::string("x, \"quoted\""));
        QCOMPARE(newest[9], std::string("Grüße"));
        QCOMPARE(newest[14], std::string("false"));
        QCOMPARE(newest[15], std::string("false"));
        QCOMPARE(table.records[2].fields[14], std::string("true"));
    }

    // Every key of an entry has its column, after the first sixteen; a null is an empty cell,
    // the time is also there as the list shows it, and a write cut short says so.
    void exportCarriesEveryKey() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("history.csv").toStdString();
        DialogRig rig;
        audit::Entry write = Write("2026-12-22T10:15:42.250Z", "COM3", "MYD", HeaderLines{"Old"},
                                   HeaderLines{"New"}, true, 0);
        write.device = "/dev/serial/by-id/usb-lab-port0";
        write.reason = "=new room";
        write.runId = "run-7";
        audit::Entry begun;
        QVERIFY(!rig.trail.Append(audit::BegunEntry(write), &begun));
        audit::Entry done = audit::DoneEntry(begun, true, 0, std::nullopt);
        done.time = "2026-07-01T08:00:00.000Z";
        done.user = "lab";
        done.host = "bench";
        done.verifyError = "No data received!";
        QVERIFY(!rig.trail.Append(done));
        QVERIFY(!rig.trail.Append(audit::BegunEntry(write)));  // never ended
        rig.Start();
        const csv::Table table = ExportAll(rig, path);
        QVERIFY(!table.error);
        QCOMPARE(table.records.size(), std::size_t(4));
        const Strings heading = table.records[0].fields;
        QCOMPARE(Strings(heading.begin() + 16, heading.end()),
                 (Strings{"user", "host", "program", "version", "device", "code", "seq", "event",
                          "begun", "prev", "reason", "run_id", "verify_error", "local_time",
                          "interrupted"}));
        const auto cell = [&](std::size_t record, const char* key) {
            const auto at = std::find(heading.begin(), heading.end(), key);
            return table.records.at(record).fields.at(std::size_t(at - heading.begin()));
        };
        // Newest first: the write cut short, then the done and the begun entry of the other.
        QCOMPARE(cell(1, "event"), std::string("write-begun"));
        QCOMPARE(cell(1, "seq"), std::string("3"));
        QCOMPARE(cell(1, "interrupted"), std::string("true"));
        for (const char* none : {"ok", "code", "verified", "begun"}) {
            QCOMPARE(cell(1, none), std::string());
        }
        const std::pair<const char*, std::string> doneCells[] = {
            {"user", "lab"},
            {"host", "bench"},
            {"program", write.program},
            {"version", write.version},
            {"device", "/dev/serial/by-id/usb-lab-port0"},
            {"code", "0"},
            {"ok", "true"},
            {"verified", ""},
            {"seq", "2"},
            {"event", "write-done"},
            {"begun", "1"},
            {"reason", "'=new room"},  // a person's words, never a formula either
            {"run_id", "run-7"},
            {"verify_error", "No data received!"},
            {"time", "2026-07-01T08:00:00.000Z"},
            {"local_time", "2026-07-01 10:00:00 +02:00"},
            {"interrupted", ""},
        };
        for (const auto& [key, value] : doneCells) {
            QCOMPARE(cell(2, key), value);
        }
        QCOMPARE(cell(2, "prev").size(), std::size_t(64));
        QCOMPARE(cell(3, "prev"), std::string());  // the first entry of the file
        QCOMPARE(cell(3, "interrupted"), std::string());
        QCOMPARE(cell(3, "local_time"), std::string("2026-12-22 11:15:42 +01:00"));
    }

    // Text from a balance opens in a spreadsheet as the text it is: not run as a formula, not
    // turned into an error or a number without its zeros.
    void exportedCellsAreNoFormulas() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("history.csv").toStdString();
        DialogRig rig;
        audit::Entry e = Write("2026-12-22T10:15:42.250Z", "COM3", "MYD",
                               HeaderLines{"=HYPERLINK(\"http://x\")", "+49 30 1234"},
                               HeaderLines{"-- Lab 4 --", "@SUM(1)", "Lab 4"}, true, 0);
        e.identity = "0815";
        QVERIFY(!rig.trail.Append(e));
        rig.Start();
        const csv::Table table = ExportAll(rig, path);
        QVERIFY(!table.error);
        QCOMPARE(table.records.size(), std::size_t(2));
        const Strings row = table.records[1].fields;
        QCOMPARE(row[3], std::string("'0815"));
        QCOMPARE(row[4], std::string("'=HYPERLINK(\"http://x\")"));
        QCOMPARE(row[5], std::string("'+49 30 1234"));
        QCOMPARE(row[9], std::string("'-- Lab 4 --"));
        QCOMPARE(row[10], std::string("'@SUM(1)"));
        QCOMPARE(row[11], std::string("Lab 4"));
        QCOMPARE(row[0], std::string("2026-12-22T10:15:42.250Z"));
    }

    // Only a regular file is read: a FIFO would block the window for good, a folder or a
    // device is no trail.
    void unusableTrailSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void unusableTrailSaysSo() {
        QFETCH(QString, kind);
        DialogRig rig;
        rig.Start();
        const std::string path = rig.trail.Path();
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(QString::fromStdString(path)));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else {
            QCOMPARE(::symlink("/dev/zero", path.c_str()), 0);
        }
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 0);
        QCOMPARE(BoxTexts(rig.boxes),
                 Strings{"The header history " + path +
                         " is not a regular file (a FIFO, a device, a folder or a link) and was "
                         "not read."});
    }

    // Years of writes: the list shows the newest first at once, makes only the rows on the
    // screen, and finds the rest from the end as the user scrolls, oldest last.
    void pagesFromTheEnd() {
        DialogRig rig;
        WriteMany(rig.trail.Path(), 0, 1000);
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            auto& history = static_cast<ui::CHistoryDlg&>(handler);
            QCOMPARE(view.caption, std::string("Header history"));
            QCOMPARE(Column(view, 4).front(), std::string("? → write 999"));
            QCOMPARE(history.Rows(), ui::kHistoryPage);
            QCOMPARE(view.cellsAsked, FakeView::kScreenRows);
            view.ScrollToEnd(kHistoryListId);
            const Strings shown = Column(view, 4);
            QCOMPARE(shown.size(), std::size_t(1000));
            for (std::size_t i = 0; i < shown.size(); ++i) {
                QCOMPARE(shown[i], "? → write " + std::to_string(999 - i));
            }
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    // A write records its beginning and its end: it shows once, as its end; a beginning
    // with no end is a write that was interrupted.
    void writeShowsOnceAndAnInterruptedOneSaysSo() {
        DialogRig rig;
        audit::Entry first = audit::BegunEntry(audit::FromJsonLine(LineFor(1)).value());
        first.seq = 1;
        audit::Entry done = audit::DoneEntry(first, true, 0, true);
        done.seq = 2;
        audit::Entry cut = audit::BegunEntry(audit::FromJsonLine(LineFor(2)).value());
        cut.seq = 3;
        {
            std::ofstream out(rig.trail.Path(), std::ios::binary);
            out << audit::ToJsonLine(first) << audit::ToJsonLine(done) << audit::ToJsonLine(cut);
        }
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            view.ScrollToEnd(kHistoryListId);
            QCOMPARE(Column(view, 4), (Strings{"? → write 2", "? → write 1"}));
            QCOMPARE(Column(view, 5), (Strings{"interrupted", "yes"}));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    // A write cut short leaves a torn last line: the list starts with the last whole entry.
    void tornLastLineIsLeftOut() {
        DialogRig rig;
        WriteMany(rig.trail.Path(), 0, 3);
        {
            std::ofstream out(rig.trail.Path(), std::ios::app | std::ios::binary);
            out << "{\"time\":\"2026-12-23T07:00:00.000Z\",\"user\":\"la";
        }
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            view.ScrollToEnd(kHistoryListId);
            QCOMPARE(Column(view, 4), (Strings{"? → write 2", "? → write 1", "? → write 0"}));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    // Another program writes while the dialog is open: the rows shown stay as they were, none
    // twice and none lost; the new writes show the next time the dialog opens.
    void trailThatGrowsWhileOpen() {
        DialogRig rig;
        WriteMany(rig.trail.Path(), 0, 250);
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            QCOMPARE(Column(view, 4).front(), std::string("? → write 249"));
            WriteMany(rig.trail.Path(), 250, 40);
            view.ScrollToEnd(kHistoryListId);
            const Strings shown = Column(view, 4);
            QCOMPARE(shown.size(), std::size_t(250));
            QCOMPARE(shown.front(), std::string("? → write 249"));
            QCOMPARE(shown.back(), std::string("? → write 0"));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            QCOMPARE(Column(view, 4).front(), std::string("? → write 289"));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 2);
    }

    // The ports are gathered while the dialog is open, and a port of a single old write is
    // found from the end as the list fills, a slice at a time.
    void rarePortIsFoundInSlices() {
        DialogRig rig;
        {
            std::ofstream out(rig.trail.Path(), std::ios::binary);
            out << LineFor(0, "COM9");
        }
        WriteMany(rig.trail.Path(), 1, 3 * ui::kHistorySlice);
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            // The first slice from the end has seen COM3 only.
            QCOMPARE(view.Entries(ui::kHistoryPortFilterId), (Strings{"All ports", "COM3"}));
            for (int tick = 0; tick < 10 && view.timers[ui::kHistoryTimerId] > 0; ++tick) {
                handler.OnTimer(ui::kHistoryTimerId);
            }
            QCOMPARE(view.timers[ui::kHistoryTimerId], 0);  // nothing left to do
            QCOMPARE(view.Entries(ui::kHistoryPortFilterId),
                     (Strings{"All ports", "COM3", "COM9"}));
            view.Pick(ui::kHistoryPortFilterId, "COM9");
            QCOMPARE(view.GetCount(kHistoryListId), 0);  // one slice did not reach it
            for (int tick = 0; tick < 10 && view.GetCount(kHistoryListId) == 0; ++tick) {
                handler.OnTimer(ui::kHistoryTimerId);
            }
            QCOMPARE(Column(view, 4), Strings{"? → write 0"});
            QCOMPARE(view.GetWindowText(ui::kHistoryPortFilterId), std::string("COM9"));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    // The chain is checked a slice at a time, so a long trail keeps the window answering: the
    // verdict comes once every line is read, and counts only what was there at the opening.
    void verdictComesInSlices() {
        DialogRig rig;
        WriteMany(rig.trail.Path(), 0, 3 * ui::kHistoryCheckSlice);
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            auto& history = static_cast<ui::CHistoryDlg&>(handler);
            QCOMPARE(view.GetWindowText(ui::kHistoryVerdictId), std::string("checking..."));
            WriteMany(rig.trail.Path(), 3 * int(ui::kHistoryCheckSlice), 10);
            handler.OnTimer(ui::kHistoryTimerId);
            QVERIFY(!history.Checked());
            QCOMPARE(view.GetWindowText(ui::kHistoryVerdictId), std::string("checking..."));
            for (int tick = 0; tick < 10 && !history.Checked(); ++tick) {
                handler.OnTimer(ui::kHistoryTimerId);
            }
            QVERIFY(history.Checked());
            QCOMPARE(view.GetWindowText(ui::kHistoryVerdictId),
                     "intact: " + std::to_string(3 * ui::kHistoryCheckSlice) + " entries");
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }

    // A long export runs in slices, says how far it has come, and once cancelled leaves no
    // file behind; the next one is whole.
    void longExportShowsProgressAndCancels() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("history.csv").toStdString();
        DialogRig rig;
        WriteMany(rig.trail.Path(), 0, 3 * ui::kHistoryExportSlice);
        rig.Start();
        rig.files.answers = {path, path};
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            auto& history = static_cast<ui::CHistoryDlg&>(handler);
            view.Click(ui::kHistoryExportId);
            QVERIFY(history.Exporting());
            QCOMPARE(view.GetWindowText(ui::kHistoryExportId), std::string("Cancel export"));
            handler.OnTimer(ui::kHistoryTimerId);
            const QString state =
                QString::fromStdString(view.GetWindowText(ui::kHistoryExportStateId));
            const QRegularExpressionMatch part =
                QRegularExpression("^Exporting… (\\d+) %$").match(state);
            QVERIFY2(part.hasMatch(), qPrintable(state));
            QVERIFY(part.captured(1).toInt() > 0 && part.captured(1).toInt() < 100);
            view.Click(ui::kHistoryExportId);  // cancel
            QVERIFY(!history.Exporting());
            QCOMPARE(view.GetWindowText(ui::kHistoryExportStateId),
                     std::string("Export cancelled"));
            QVERIFY(!QFile::exists(QString::fromStdString(path)));
            // Not even the new file it was writing into stays behind.
            QCOMPARE(QDir(dir.path())
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot),
                     QStringList());
            QCOMPARE(view.GetWindowText(ui::kHistoryExportId), std::string("Export CSV..."));
            view.Click(ui::kHistoryExportId);
            RunExport(view, handler);
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), qsizetype(3 * ui::kHistoryExportSlice + 1));
        QVERIFY(rig.boxes.requests.empty());
    }

    // What stands at the chosen name is kept as it is meant: a read-only file is left alone and
    // said, a link stays a link to the file it names, and a link planted beside the target
    // where a fixed temporary name would be is never written through.
    void exportKeepsWhatStandsAtItsTarget() {
        QTemporaryDir dir;
        const QString target = dir.filePath("history.csv");
        const QString kept = dir.filePath("kept.csv");
        const QString victim = dir.filePath("victim.txt");
        for (const QString& name : {kept, victim}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("as it was\n");
        }
        QVERIFY(QFile::link(victim, target + ".part"));
        QVERIFY(QFile::link(kept, target));
        const QString readOnly = dir.filePath("read-only.csv");
        QVERIFY(QFile::copy(victim, readOnly));
        QVERIFY(::chmod(readOnly.toLocal8Bit().constData(), 0444) == 0);
        DialogRig rig;
        FillTrail(rig);
        rig.Start();
        rig.files.answers = {target.toStdString(), readOnly.toStdString()};
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler& handler) {
            view.Click(ui::kHistoryExportId);
            RunExport(view, handler);
            view.Click(ui::kHistoryExportId);
            RunExport(view, handler);
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QVERIFY(QFileInfo(target).isSymLink());
        QFile exported(kept);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(
            exported.readAll().startsWith("\xEF\xBB\xBF"
                                          "time,"));
        for (const QString& name : {victim, readOnly}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("as it was\n"));
        }
        QCOMPARE(rig.boxes.requests.size(), std::size_t(1));
        QCOMPARE(rig.boxes.requests[0].text,
                 "The file " + readOnly.toStdString() + " is read-only. It was left as it was.");
    }

    void emptyTrailOpensAnEmptyList() {
        DialogRig rig;
        rig.Start();
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            QCOMPARE(view.GetCount(kHistoryListId), 0);
            QVERIFY(!view.IsWindowEnabled(ui::kHistoryExportId));
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 1);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
