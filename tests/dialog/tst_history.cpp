// The header history on the fake view: newest first, narrowed to a port, a row's "before"
// lines back into the main window's fields, and the CSV export read back as a spreadsheet
// would.
#include <QTemporaryDir>
#include <QTest>

#include "batch/csv.h"
#include "dialog_rig.h"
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
    audit::Entry e;
    e.time = time;
    e.user = "lab";
    e.host = "bench";
    e.program = "ardevo";
    e.version = "1.0";
    e.port = port;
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
        QVERIFY(rig.trail.Append(e));
    }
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

private slots:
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
            QCOMPARE(Column(view, 0), (Strings{"2026-12-22 10:15:42 UTC", "2026-12-21 09:30:00 UTC",
                                               "2026-12-20 08:00:00 UTC"}));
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
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            view.Pick(ui::kHistoryPortFilterId, "COM3");
            view.Click(ui::kHistoryExportId);
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.files.requests.at(0).suffix, std::string("csv"));
        QVERIFY(rig.boxes.requests.empty());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const csv::Table table = csv::Parse(std::string_view(bytes.constData(), bytes.size()));
        QVERIFY(!table.error);
        QCOMPARE(table.records.size(), std::size_t(3));
        const Strings heading = table.records[0].fields;
        QCOMPARE(heading.size(), std::size_t(16));
        QCOMPARE(heading.front(), std::string("time"));
        QCOMPARE(heading[4], std::string("before1"));
        QCOMPARE(heading[9], std::string("after1"));
        QCOMPARE(heading.back(), std::string("ok"));
        const Strings newest = table.records[1].fields;
        QCOMPARE(newest[0], std::string("2026-12-22T10:15:42.250Z"));
        QCOMPARE(newest[4], std::string("x, \"quoted\""));
        QCOMPARE(newest[9], std::string("Grüße"));
        QCOMPARE(newest[14], std::string("false"));
        QCOMPARE(newest[15], std::string("false"));
        QCOMPARE(table.records[2].fields[14], std::string("true"));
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
        QVERIFY(rig.trail.Append(e));
        rig.Start();
        rig.files.answers = {path};
        rig.whileDialogOpen = [&](FakeView& view, ui::DialogHandler&) {
            view.Click(ui::kHistoryExportId);
        };
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const csv::Table table = csv::Parse(std::string_view(bytes.constData(), bytes.size()));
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

    void unreadableTrailSaysSo() {
        DialogRig rig;
        rig.Start();
        QVERIFY(QDir().mkpath(QString::fromStdString(rig.trail.Path())));  // a folder, not a file
        rig.dlg->OnSysCommand(ui::kHistoryCommandId);
        QCOMPARE(rig.dialogsRun, 0);
        QCOMPARE(BoxTexts(rig.boxes),
                 Strings{"The header history " + rig.trail.Path() + " cannot be read."});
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
