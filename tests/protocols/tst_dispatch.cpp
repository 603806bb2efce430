// The catalogue dispatch seen from the wire: no model or no operation touches nothing; a model
// found in any letter case speaks its family's protocol.

#include <QtTest>

#include "app/failures.h"
#include "balance/transfer.h"
#include "wire_bench.h"

using namespace ardevo;
using ardevo::test::WireBench;

namespace {

// The port stayed closed without a fault, and no byte, progress step or box came of it.
bool NothingHappened(WireBench& bench) {
    bench.Pump();
    return !bench.settings.GetSerialPort().IsOpen() &&
           bench.settings.GetSerialPort().LastError == 0 && bench.received.empty() &&
           bench.progress.positions.empty() && bench.boxes.requests.empty();
}

}  // namespace

class TstDispatch : public QObject {
    Q_OBJECT

private slots:
    void noModelTouchesNothing_data() {
        QTest::addColumn<QString>("model");
        QTest::newRow("empty name") << QString();
        QTest::newRow("unknown name") << QString("XYZ");
        QTest::newRow("the terminator") << QString("END");
    }
    void noModelTouchesNothing() {
        QFETCH(QString, model);
        WireBench bench(model.toStdString());
        bench.UseScript([](const std::string&) { return std::string("I4 A\r\n"); });
        HeaderLines lines{"keep", "these", "", "", "x"};
        const HeaderLines before = lines;
        QVERIFY(!bench.settings.GetHeader(lines));
        QVERIFY(!bench.settings.SetHeader(lines));
        QCOMPARE(lines, before);
        QVERIFY(NothingHappened(bench));
    }

    void modelPicksItsFamily_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("firstBytes");
        QTest::newRow("myd in lower case: command") << QString("myd") << QByteArray("I4\r\n");
        QTest::newRow("Ra: print-key, no request when reading") << QString("Ra") << QByteArray();
    }
    void modelPicksItsFamily() {
        QFETCH(QString, model);
        QFETCH(QByteArray, firstBytes);
        WireBench bench(model.toStdString());
        bench.UseScript([](const std::string&) { return std::string(); });
        HeaderLines lines{};
        const auto thrown = bench.Run([&] { bench.settings.GetHeader(lines); });
        QCOMPARE(thrown, std::optional<TextId>(110));
        QCOMPARE(QByteArray::fromStdString(bench.Received()), firstBytes);
    }

    // A NUL cannot be held by any balance and would cut a command short on the way; the line
    // is refused before the port opens, in both families and by either way in.
    void nulInALineIsRefusedBeforeThePortOpens_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("throughTheCatalogue");
        QTest::newRow("command, line 1, settings") << QString("MYD") << 0 << true;
        QTest::newRow("command, line 5, transfer") << QString("OLYN") << 4 << false;
        QTest::newRow("print-key, line 3, settings") << QString("RA") << 2 << true;
        QTest::newRow("print-key, line 5, transfer") << QString("ZOQ") << 4 << false;
    }
    void nulInALineIsRefusedBeforeThePortOpens() {
        QFETCH(QString, model);
        QFETCH(int, line);
        QFETCH(bool, throughTheCatalogue);
        WireBench bench(model.toStdString());
        bench.UseScript([](const std::string&) { return std::string("I31 A\r\n"); });
        HeaderLines lines{"a", "b", "c", "d", "e"};
        lines[static_cast<std::size_t>(line)] = std::string("be") + '\0' + "fore";
        const auto thrown = bench.Run([&] {
            if (throughTheCatalogue) {
                bench.settings.SetHeader(lines);
            } else {
                SetHeader(*bench.settings.CurrentModel(), bench.settings.MakeTransfer(), lines);
            }
        });
        QCOMPARE(thrown, std::optional<TextId>(kFailNulInLine));
        QVERIFY(NothingHappened(bench));
    }
};

QTEST_GUILESS_MAIN(TstDispatch)
#include "tst_dispatch.moc"
