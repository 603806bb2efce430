// What a batch run shows: the table and its summary, text from a manifest made safe for a
// terminal, and the progress lines redrawn in place.

#include <QtTest>
#include <cstdio>

#include "app/texts.h"
#include "batch_progress.h"
#include "batch_report.h"
#include "terminal_text.h"

using namespace ardevo;
using namespace ardevo::cli;

namespace {

// Fills only what the table and the progress lines show; the other fields keep their defaults.
batch::ManifestRow Row(const char* port, const char* model, const char* name) {
    batch::ManifestRow r;
    r.port = port;
    r.model = FindModel(model);
    r.name = name;
    return r;
}

// An empty `verified` means that no read-back took place, which differs from false. A failed
// result gets a fixed message, which tableLinesUpAndSums expects below the summary and the row
// message test replaces with its own.
batch::RowResult Result(bool ok, int code, double seconds, std::optional<bool> verified = {}) {
    batch::RowResult r;
    r.ok = ok;
    r.code = code;
    r.seconds = seconds;
    r.verified = verified;
    if (!ok) {
        r.message = "No data received!";
    }
    return r;
}

// Everything `draw` wrote to a stream, as text.
template <typename Draw>
QByteArray Captured(Draw draw) {
    // The stream is open for both writing and reading, and the file disappears when it is closed.
    std::FILE* f = std::tmpfile();
    draw(f);
    // A stream that was written to must be flushed or repositioned before it is read, or the read
    // is undefined.
    std::fflush(f);
    std::rewind(f);
    QByteArray out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // The length is passed along because the buffer has no terminating zero.
        out.append(buffer, qsizetype(n));
    }
    std::fclose(f);
    return out;
}

}  // namespace

class TstBatchOutput : public QObject {
    Q_OBJECT
private slots:
    // The expected texts below are the English ones, so the language is fixed once for all tests.
    void initTestCase() { g_languageId = kLanguageEnglish; }

    void tableLinesUpAndSums() {
        // The name has 9 characters but 10 bytes in UTF-8. The columns only line up if widths are
        // counted in characters: 9 plus a gap of 2 puts Model at the same place in every line.
        const std::vector<batch::ManifestRow> rows{Row("COM3", "MYD", "Waage Süd"),
                                                   Row("COM10", "317", "")};
        const std::vector<batch::RowResult> results{Result(true, 0, 1.736, true),
                                                    Result(false, 5, 20.01)};
        const QString table = QString::fromStdString(BatchTable(rows, results));
        const QStringList lines = table.split('\n');
        QCOMPARE(lines.value(0), QString("Port   Name       Model  Result      Seconds"));
        // Seconds are rounded to two places, 1.736 to 1.74, and aligned to the right under their
        // heading.
        QCOMPARE(lines.value(1), QString("COM3   Waage Süd  MYD    verified       1.74"));
        QCOMPARE(lines.value(2), QString("COM10             317    failed (5)    20.01"));
        // Only rows with `ok` set count as done, so one success and one failure give 1 of 2.
        QCOMPARE(lines.value(3), QString("1 of 2 balances done."));
        QCOMPARE(lines.value(4), QString("COM10: No data received!"));
    }

    void controlCharactersNeverReachTheTerminal_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("Waage 1") << QByteArray("Waage 1");
        QTest::newRow("umlauts stay") << QByteArray("Größe") << QByteArray("Größe");
        // Only the ESC byte is replaced. The rest of the sequence stays as ordinary text, since
        // without ESC it no longer steers the terminal.
        QTest::newRow("escape sequence") << QByteArray("a\x1b[2Jb") << QByteArray("a?[2Jb");
        QTest::newRow("line break and tab") << QByteArray("a\nb\tc") << QByteArray("a?b?c");
        // The two bytes are one character, U+009B, which some terminals take as the start of a
        // control sequence, so they become a single question mark. The literal is split because
        // the digit 1 would otherwise be read as part of the hex escape.
        QTest::newRow("C1 control, as UTF-8") << QByteArray(
                                                     "a\xC2\x9B"
                                                     "1m")
                                              << QByteArray("a?1m");
        QTest::newRow("DEL") << QByteArray("a\x7F") << QByteArray("a?");
        QTest::newRow("no UTF-8") << QByteArray("a\xFFz") << QByteArray("a?z");
    }
    void controlCharactersNeverReachTheTerminal() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(ForTerminal(text.toStdString())), shown);
        // The same text also goes through BatchTable as a row name, so a table that printed names
        // without cleaning them would fail on the escape sequence row.
        batch::ManifestRow row = Row("COM1", "MYD", "");
        row.name = text.toStdString();
        const QByteArray table = QByteArray::fromStdString(BatchTable({row}, {Result(true, 0, 0)}));
        QVERIFY(!table.contains('\x1b'));
    }

    // A row's message keeps its line breaks, and what could drive the terminal shows escaped.
    void rowMessagesKeepLineBreaksAndEscapeControls_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        // The port stands only before the first line of a message; the lines after it follow as
        // they are.
        QTest::newRow("two lines") << QByteArray("COM2 is held.\nBy: minicom (pid 7)")
                                   << QByteArray("COM2: COM2 is held.\nBy: minicom (pid 7)\n");
        QTest::newRow("escape sequence")
            << QByteArray("a\x1b[2Jb") << QByteArray("COM2: a\\x1b[2Jb\n");
        // The escape shows the character's code, 9b, and not its two UTF-8 bytes.
        QTest::newRow("C1 control") << QByteArray(
                                           "a\xC2\x9B"
                                           "1m")
                                    << QByteArray(
                                           "COM2: a\\x9b"
                                           "1m\n");
    }
    void rowMessagesKeepLineBreaksAndEscapeControls() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        batch::RowResult failed = Result(false, 3, 0);
        failed.message = message.toStdString();
        const QByteArray table =
            QByteArray::fromStdString(BatchTable({Row("COM2", "MYD", "")}, {failed}));
        // Messages come after the table and the summary, so comparing the end is enough and leaves
        // the column layout to tableLinesUpAndSums.
        QVERIFY2(table.endsWith(shown), table.constData());
    }

    void progressRedrawsEveryLineInPlace() {
        const std::vector<batch::ManifestRow> rows{Row("COM1", "MYD", "A"),
                                                   Row("COM2", "OLPN", "")};
        const QByteArray out = Captured([&](std::FILE* f) {
            BatchProgress p(f, rows);
            p.Started(0);
            p.Progress(0, 40);
            p.Finished(0, Result(true, 0, 1, true));
            p.Finished(1, Result(false, 3, 0.1));
        });
        // The first drawing writes two lines; every later one goes back up two lines first.
        QCOMPARE(out.count("\x1b[2A"), 3);
        // The bar is 20 cells wide, so 40% fills 8 of them.
        QVERIFY(out.contains("COM1  MYD   A  [########            ] 40%"));
        // Each line is cleared before it is rewritten; otherwise the end of the longer bar would
        // remain behind the short result. COM2 goes straight to its result without a Started call.
        QVERIFY(
            out.endsWith("\r\x1b[2KCOM1  MYD   A  verified\n\r\x1b[2KCOM2  OLPN     failed (3)\n"));
    }

    void manyRowsShowOneCountingLine() {
        std::vector<batch::ManifestRow> rows;
        // One row more than the limit is the smallest batch that switches to the counting line.
        for (int i = 1; i <= int(BatchProgress::kMostLines) + 1; ++i) {
            rows.push_back(Row(("COM" + std::to_string(i)).c_str(), "MYD", ""));
        }
        const QByteArray out = Captured([&](std::FILE* f) {
            BatchProgress p(f, rows);
            p.Finished(3, Result(true, 0, 1));
            p.Finished(4, Result(true, 0, 1));
        });
        // The count follows the number of finished rows and not their index: rows 3 and 4 give 1
        // and 2. The second drawing moves up one line and overwrites the first.
        QCOMPARE(out,
                 QByteArray(
                     "\r\x1b[2K1 of 21 balances done.\n\x1b[1A\r\x1b[2K2 of 21 balances done.\n"));
    }
};

QTEST_APPLESS_MAIN(TstBatchOutput)
#include "tst_batch_output.moc"
