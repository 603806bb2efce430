// The print-key protocol on the wire: what the balance receives, when, and what the program
// makes of the printout, on a fake clock against the virtual balance over a pseudo-terminal.

#include <QtTest>

#include "app/texts.h"
#include "balance/protocols.h"
#include "wire_bench.h"

using namespace ardevo;
using ardevo::test::Positions;
using ardevo::test::PrintKeyBalance;
using ardevo::test::WireBench;

namespace {

// Echoes every request with "H" and some further bytes, then takes the record up to its LF.
class TalkativePeer : public test::Peer {
public:
    explicit TalkativePeer(std::string tail) : m_tail(std::move(tail)) {}
    void Receive(const std::string& bytes) override {
        for (char c : bytes) {
            if (m_inRecord) {
                m_inRecord = c != '\n';
            } else if (c == 'H') {
                m_out += "H" + m_tail;
                m_inRecord = true;
            }
        }
    }
    std::string TakeDue() override { return std::exchange(m_out, {}); }
    std::optional<std::uint32_t> MsUntilNext() override {
        return m_out.empty() ? std::nullopt : std::optional<std::uint32_t>(0);
    }

private:
    std::string m_tail;
    std::string m_out;
    bool m_inRecord = false;
};

int EchoPolls(const test::WireClock& clock) {
    int polls = 0;
    for (std::uint32_t s : clock.sleeps) {
        polls += s == 10 ? 1 : 0;
    }
    return polls;
}

}  // namespace

class TstPrintKeyWire : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { g_languageId = kLanguageEnglish; }

    void setSendsEachRecordByteOnItsOwnAfterTheEcho() {
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        const HeaderLines lines{"ABC", "", "X", "", ""};
        QVERIFY(PrintKeySetHeader(bench.settings, lines));

        QCOMPARE(QByteArray::fromStdString(bench.Received()),
                 QByteArray("H1ABC\r\nH2\r\nH3X\r\nH4\r\nH5\r\n"));
        // After each "H" the record bytes arrive one per crossing, 5 ms apart.
        std::vector<std::uint32_t> recordTimes;
        for (const auto& c : bench.received) {
            if (c.bytes == "H") {
                continue;
            }
            QCOMPARE(c.bytes.size(), std::size_t{1});
            recordTimes.push_back(c.at);
        }
        QCOMPARE(recordTimes.size(), std::size_t{19});  // 1ABC CR LF, 2 CR LF, 3X CR LF, ...
        for (std::size_t i = 1; i < 6; ++i) {           // "1ABC\r\n"
            QCOMPARE(recordTimes[i] - recordTimes[i - 1], 5u);
        }
        const auto& bal = static_cast<test::BalancePeer&>(*bench.peer).balance;
        QCOMPARE(bal.Header(), lines);
        QCOMPARE(bench.progress.positions, Positions({0, 20, 40, 60, 80, 100}));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
    }

    void setWaitsTheMandatedPauses() {
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        QVERIFY(PrintKeySetHeader(bench.settings, {"AB", "", "", "", ""}));
        // An echo ready at the first poll: 200 ms, 5 ms per record byte, 1000 ms, per line.
        const std::uint32_t recordBytes = 5 + 4 * 3;
        QCOMPARE(bench.clock.Now(), 5 * 1200 + 5 * recordBytes);
        // The H request precedes the 200 ms pause, and the next request follows 1000 ms after
        // the last record byte's pause.
        QCOMPARE(bench.received[0].bytes, std::string("H"));
        QCOMPARE(bench.received[1].at - bench.received[0].at, 200u);
    }

    void setShowsTheRemoteModePromptFirst() {
        WireBench bench("LUV");
        bench.UseBalance(PrintKeyBalance());
        std::string receivedWhilePrompted = "not asked";
        bench.boxes.whileOpen = [&](const BoxRequest&) {
            bench.Pump();
            receivedWhilePrompted = bench.Received();
        };
        QVERIFY(PrintKeySetHeader(bench.settings, {}));
        QCOMPARE(bench.boxes.requests.size(), std::size_t{1});
        const BoxRequest& r = bench.boxes.requests[0];
        QCOMPARE(r.owned, false);
        QCOMPARE(QString::fromStdString(r.caption), QString("ZOLM PLQ-07"));
        QCOMPARE(QString::fromStdString(r.text), QString::fromStdString(GetTextUtf8(111)));
        QVERIFY(r.icon == BoxIcon::Warning);
        QVERIFY(r.buttons == BoxButtons::Ok);
        QCOMPARE(receivedWhilePrompted, std::string());
    }

    void setDropsBytesBeforeTheEcho() {
        WireBench bench("RA");
        auto options = PrintKeyBalance();
        options.noise = true;  // "xy" before every "H"
        bench.UseBalance(options);
        QVERIFY(PrintKeySetHeader(bench.settings, {"1", "2", "3", "4", "5"}));
        // x and y cost one 10 ms poll each, then H is taken; five lines.
        int polls = 0;
        for (std::uint32_t s : bench.clock.sleeps) {
            polls += s == 10 ? 1 : 0;
        }
        QCOMPARE(polls, 10);
        QCOMPARE(QByteArray::fromStdString(bench.Received()),
                 QByteArray("H11\r\nH22\r\nH33\r\nH44\r\nH55\r\n"));
    }

    // XOFF behind the echo stops the line before the record: the write gives up within its
    // bound and the transfer fails with its own text, the port closed.
    void xoffBehindTheEchoFailsTheTransfer() {
        WireBench bench("RA");
        bench.settings.StoreHandshake(2);
        bench.peer = std::make_unique<TalkativePeer>("\x13");
        const auto thrown = bench.Run([&] {
            PrintKeySetHeader(bench.settings, {"1", "2", "3", "4", "5"});
        });
        QCOMPARE(thrown, std::optional<TextId>(3300));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QCOMPARE(bench.Received(), std::string("H"));
        // 200 ms before the record, then one bound for its first byte, not one for each byte.
        QVERIFY2(bench.clock.Now() < 200 + 3000 + 200,
                 qPrintable(QString::number(bench.clock.Now())));
    }

    void setDropsUpToTenBytesBehindTheEcho_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("polls");
        QTest::newRow("three bytes: all drained") << QByteArray("abc") << 0;
        QTest::newRow("ten bytes: all drained") << QByteArray("abcdefghij") << 0;
        // Two are left each time and cost the next four echo waits a poll each.
        QTest::newRow("twelve bytes: two left") << QByteArray("abcdefghijkl") << 8;
    }
    void setDropsUpToTenBytesBehindTheEcho() {
        QFETCH(QByteArray, tail);
        QFETCH(int, polls);
        WireBench bench("RA");
        bench.peer = std::make_unique<TalkativePeer>(tail.toStdString());
        QVERIFY(PrintKeySetHeader(bench.settings, {"a", "b", "c", "d", "e"}));
        QCOMPARE(EchoPolls(bench.clock), polls);
        QCOMPARE(QByteArray::fromStdString(bench.Received()),
                 QByteArray("H1a\r\nH2b\r\nH3c\r\nH4d\r\nH5e\r\n"));
    }

    void setWithoutEchoForLineThreeFailsAfterFiveSeconds() {
        WireBench bench("RA");
        auto options = PrintKeyBalance();
        options.noEchoForLine = 3;
        bench.UseBalance(options);
        const auto thrown = bench.Run([&] {
            PrintKeySetHeader(bench.settings, {"A", "B", "C", "D", "E"});
        });
        QCOMPARE(thrown, std::optional<TextId>(110));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        // Lines 1 and 2 went out and stay programmed; line 3 got only its request.
        QCOMPARE(QByteArray::fromStdString(bench.Received()), QByteArray("H1A\r\nH2B\r\nH"));
        const auto& bal = static_cast<test::BalancePeer&>(*bench.peer).balance;
        QCOMPARE(bal.Header()[1], std::string("B"));
        QCOMPARE(bench.progress.positions, Positions({0, 20, 40}));
        int polls = 0;
        for (std::uint32_t s : bench.clock.sleeps) {
            polls += s == 10 ? 1 : 0;
        }
        QCOMPARE(polls, 500);
        const std::uint32_t afterLastRequest = bench.clock.Now() - bench.received.back().at;
        QCOMPARE(afterLastRequest, 5000u);
    }

    void setOutsideRemoteModeGetsNoEcho() {
        WireBench bench("RA");
        auto options = PrintKeyBalance();
        options.remote = false;
        bench.UseBalance(options);
        QCOMPARE(bench.Run([&] { PrintKeySetHeader(bench.settings, {}); }),
                 std::optional<TextId>(110));
        QCOMPARE(bench.Received(), std::string("H"));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
    }

    void getReadsThePrintout_data() {
        QTest::addColumn<QByteArray>("printout");
        QTest::addColumn<HeaderLines>("expected");
        QTest::newRow("CR LF lines, weight line left unread")
            << QByteArray("HEADER 1\r\nTwo\r\n\r\nFour\r\nFive\r\n    0.000 g\r\n")
            << HeaderLines{"HEADER 1", "Two", "", "Four", "Five"};
        QTest::newRow("a line feed alone costs the line's last character")
            << QByteArray("AB\nX\r\nY\r\nZ\r\nW\r\n") << HeaderLines{"A", "X", "Y", "Z", "W"};
        QTest::newRow("bytes above 126 pass unchanged") << QByteArray(
                                                               "Gr\xFC\xDF"
                                                               "e\r\nA\x7F"
                                                               "B\r\n\r\n\r\n\r\n")
                                                        << HeaderLines{
                                                               "Gr\xFC\xDF"
                                                               "e",
                                                               "A\x7F"
                                                               "B",
                                                               "", "", ""};
        QTest::newRow("one byte and a line feed give an empty line")
            << QByteArray("1\n2\n3\n4\n5\n") << HeaderLines{"", "", "", "", ""};
    }
    void getReadsThePrintout() {
        QFETCH(QByteArray, printout);
        QFETCH(HeaderLines, expected);
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        // The user presses the print key while the prompt is open.
        bench.boxes.whileOpen = [&](const BoxRequest&) { bench.pty.Send(printout.toStdString()); };
        HeaderLines lines{};
        QVERIFY(PrintKeyGetHeader(bench.settings, lines));
        QCOMPARE(lines, expected);
        QCOMPARE(bench.Received(), std::string());  // reading sends nothing
        QCOMPARE(bench.progress.positions, Positions({20, 40, 60, 80, 100, 100}));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QCOMPARE(bench.boxes.requests.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bench.boxes.requests[0].text),
                 QString::fromStdString(GetTextUtf8(109)));
        QVERIFY(!bench.boxes.requests[0].owned);
    }

    void getFromTheBalancesPrintKey() {
        WireBench bench("WRA");
        auto options = PrintKeyBalance();
        options.header = {"Lab 4", "", "Scale 7", "", "End"};
        options.printAfterMs = 3000;
        auto& peer = bench.UseBalance(options);
        peer.balance.Connect();  // the timer runs from now on
        HeaderLines lines{};
        QVERIFY(PrintKeyGetHeader(bench.settings, lines));
        QCOMPARE(lines, options.header);
        QCOMPARE(bench.clock.Now(), 3000u);
    }

    void getWithOnlyThreeLinesFailsOnTheFourth() {
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        bench.boxes.whileOpen = [&](const BoxRequest&) { bench.pty.Send("A\r\nB\r\nC\r\n"); };
        HeaderLines lines{};
        QCOMPARE(bench.Run([&] { PrintKeyGetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QCOMPARE(bench.progress.positions, Positions({20, 40, 60, 80}));
        // The fourth line waited its full twenty seconds.
        QVERIFY(bench.clock.Now() > 20000u);
        QVERIFY(bench.clock.Now() <= 20001u);
    }

    void getLineCutShortByTheWaitStillCounts() {
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        // No line feed at all: the first wait ends with every byte, the second with none.
        bench.boxes.whileOpen = [&](const BoxRequest&) { bench.pty.Send("L1\rL2\r"); };
        HeaderLines lines{};
        QCOMPARE(bench.Run([&] { PrintKeyGetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        QCOMPARE(lines[0], std::string("L1\rL"));
        QCOMPARE(bench.progress.positions, Positions({20, 40}));
    }

    void getWithoutMessageBoxesAsksNobody() {
        WireBench bench("RA");
        bench.settings.SetMessageBoxes(nullptr);
        auto options = PrintKeyBalance();
        options.header = {"1", "2", "3", "4", "5"};
        options.printAfterMs = 0;  // pressed as soon as the program looks
        bench.UseBalance(options);
        HeaderLines lines{};
        QVERIFY(PrintKeyGetHeader(bench.settings, lines));
        QCOMPARE(lines, options.header);
        QVERIFY(bench.boxes.requests.empty());
    }

    void sleepsLetTheWindowPaint() {
        WireBench bench("RA");
        bench.UseBalance(PrintKeyBalance());
        int idle = 0;
        bench.settings.GetSerialPort().SetIdleHook([&] { ++idle; });
        QVERIFY(PrintKeySetHeader(bench.settings, {}));
        // Every 1200 ms of pauses per line run the hook at least every 50 ms.
        QVERIFY2(idle >= 5 * 1200 / 50, qPrintable(QString::number(idle)));
        for (std::uint32_t s : bench.clock.sleeps) {
            QVERIFY(s <= kIdleIntervalMs);
        }
    }
};

QTEST_GUILESS_MAIN(TstPrintKeyWire)
#include "tst_print_key_wire.moc"
