// The catalogue dispatch seen from the wire: no model or no operation touches nothing; a model
// found in any letter case speaks its family's protocol.

#include <QtTest>

#include "wire_bench.h"

using namespace ardevo;
using ardevo::test::WireBench;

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
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QCOMPARE(bench.settings.GetSerialPort().LastError, 0u);
        bench.Pump();
        QVERIFY(bench.received.empty());
        QVERIFY(bench.progress.positions.empty());
        QVERIFY(bench.boxes.requests.empty());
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
};

QTEST_GUILESS_MAIN(TstDispatch)
#include "tst_dispatch.moc"
