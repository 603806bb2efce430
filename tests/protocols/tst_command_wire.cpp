// The command protocol on the wire: the exact commands, the answers accepted and refused, and
// the waits, on a fake clock against the virtual balance or a scripted peer over a pty.

#include <QtTest>

#include "app/texts.h"
#include "balance/protocols.h"
#include "serial/serial_port.h"
#include "wire_bench.h"

using namespace ardevo;
using ardevo::test::CommandBalance;
using ardevo::test::Positions;
using ardevo::test::WireBench;

namespace {

// I4 answered, every I31 answered with `answer`, its line digit (the "2" of "I31 A 2") turned
// into the line asked for.
std::function<std::string(const std::string&)> AnswerEveryI31(std::string answer) {
    // The returned function keeps its own copy of the answer, as it is called long after this one
    // has returned.
    return [answer](const std::string& line) {
        if (line == "I4\r\n") {
            return std::string("I4 A \"0815\"\r\n");
        }
        std::string reply = answer;
        // Byte 6 of "I31 A 2" is the line digit, and byte 4 of "I31 3" the line asked for, so the
        // reply becomes "I31 A 3". Answers without a 2 in that place go out unchanged. This way a
        // row is never refused merely for naming the wrong line.
        if (reply.size() > 6 && reply[6] == '2' && line.size() > 4) {
            reply[6] = line[4];
        }
        return reply;
    };
}

}  // namespace

// Each test builds its own WireBench, gives it a virtual balance or a script as the peer, and then
// runs a transfer. Run returns the number of the text the transfer failed with, or an empty
// optional when it succeeded. Afterwards the test looks at the bytes received, the progress
// positions, the fake clock and whether the port was closed.
class TstCommandWire : public QObject {
    Q_OBJECT

private slots:
    void setSendsQuotedLinesAsTheyStand() {
        WireBench bench("MYD");
        auto& peer = bench.UseBalance(CommandBalance());
        // An empty line, inner quotes and outer spaces are the texts that quoting or trimming
        // would most easily change.
        const HeaderLines lines{"ABC", "", "say \"hi\"", " x ", "5"};
        QVERIFY(CommandSetHeader(bench.settings, lines));
        QCOMPARE(QByteArray::fromStdString(bench.Received()),
                 QByteArray("I31 1 \"ABC\"\r\nI31 2 \"\"\r\nI31 3 \"say \"hi\"\"\r\n"
                            "I31 4 \" x \"\r\nI31 5 \"5\"\r\n"));
        // One write per command: each arrives whole.
        QCOMPARE(bench.received.size(), std::size_t{5});
        // The balance has to understand the lines as they were meant, quotes and spaces included;
        // the bytes on the wire alone would not show that.
        QCOMPARE(peer.balance.Header(), lines);
        // There is one step of 20 for each line and a closing 100 at the end, so the last value
        // appears twice.
        QCOMPARE(bench.progress.positions, Positions({20, 40, 60, 80, 100, 100}));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QVERIFY(bench.boxes.requests.empty());
    }

    void setRefusedAtLineThreeKeepsLinesOneAndTwo() {
        WireBench bench("MYD");
        auto& peer = bench.UseBalance(CommandBalance());
        // One character over the limit makes the balance refuse line three and no other.
        const std::string tooLong(kCommandMaxHeaderLength + 1, 'L');
        const auto thrown = bench.Run([&] {
            CommandSetHeader(bench.settings, {"one", "two", tooLong, "four", "five"});
        });
        // Lines already accepted are not taken back, so a failed transfer can leave the balance
        // with a mixture of new and old lines.
        QCOMPARE(thrown, std::optional<TextId>(110));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        QCOMPARE(peer.balance.Header()[0], std::string("one"));
        QCOMPARE(peer.balance.Header()[1], std::string("two"));
        QCOMPARE(peer.balance.Header()[2], std::string());
        QCOMPARE(bench.received.size(), std::size_t{3});  // nothing after the refusal
        // The third step is reported although line three was refused; the lines after it and the
        // closing 100 are missing.
        QCOMPARE(bench.progress.positions, Positions({20, 40, 60}));
    }

    void getAsksI4FirstThenEachLine() {
        WireBench bench("OLYN");
        auto options = CommandBalance();
        // Empty lines between filled ones show that each text lands at its own index and does not
        // move up.
        options.header = {"Lab", "", "quote \" inside", "", "24 characters, exactly!!"};
        bench.UseBalance(options);
        HeaderLines lines{};
        QVERIFY(CommandGetHeader(bench.settings, lines));
        QCOMPARE(lines, options.header);
        QCOMPARE(QByteArray::fromStdString(bench.Received()),
                 QByteArray("I4\r\nI31 1\r\nI31 2\r\nI31 3\r\nI31 4\r\nI31 5\r\n"));
        // I4 has no step of its own, so reading moves the progress just as writing does.
        QCOMPARE(bench.progress.positions, Positions({20, 40, 60, 80, 100, 100}));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        // An answer that ends in a line feed is taken at once, so the fake clock never has to
        // advance.
        QCOMPARE(bench.clock.Now(), 0u);  // no waiting beyond the answers
    }

    void getJudgesTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("quoted text")
            << QByteArray("I31 A 2 \"TEXT\"\r\n") << true << QByteArray("TEXT");
        QTest::newRow("twelve bytes, empty text")
            << QByteArray("I31 A 2 \"\"\r\n") << true << QByteArray();
        // An answer with the right prefix but no text is a valid empty line, not an error.
        QTest::newRow("seven bytes, no text, no failure")
            << QByteArray("I31 A\r\n") << true << QByteArray();
        QTest::newRow("eleven bytes give nothing")
            << QByteArray("I31 A 2 \"\"\n") << true << QByteArray();
        // There is no double quote to close the text, so nine bytes go in front and three behind,
        // whatever the ninth byte is: the apostrophes fall away and abc remains.
        QTest::newRow("the text is cut by position, not by quotes")
            << QByteArray("I31 A 2 'abc'\r\n") << true << QByteArray("abc");
        QTest::newRow("a leading space fails")
            << QByteArray(" I31 A 2 \"X\"\r\n") << false << QByteArray();
        QTest::newRow("a refusal fails") << QByteArray("I31 L\r\n") << false << QByteArray();
        QTest::newRow("a syntax error fails") << QByteArray("ES\r\n") << false << QByteArray();
        // The length is given since the literal holds a NUL, which would otherwise end the array
        // after "I31".
        QTest::newRow("a NUL inside the prefix fails")
            << QByteArray("I31\0A 2 \"X\"\r\n", 13) << false << QByteArray();
    }
    void getJudgesTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, line);
        WireBench bench("MYD");
        bench.UseScript(AnswerEveryI31(answer.toStdString()));
        HeaderLines lines{};
        const auto thrown = bench.Run([&] { CommandGetHeader(bench.settings, lines); });
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        if (!accepted) {
            QCOMPARE(thrown, std::optional<TextId>(110));
            QCOMPARE(bench.Received(), std::string("I4\r\nI31 1\r\n"));
            return;
        }
        QCOMPARE(thrown, std::optional<TextId>());
        // Every line was answered with the same text, so all five must hold it.
        for (const std::string& l : lines) {
            QCOMPARE(QByteArray::fromStdString(l), line);
        }
    }

    // A balance that ends its answers with CR alone: an answer whole up to its CR (its text
    // closed by a quote, or a status without text) is taken a few character times later, not
    // after the full wait for a line feed that never comes.
    void answerEndedByCrAloneIsTakenSoon_data() {
        QTest::addColumn<bool>("get");
        QTest::addColumn<int>("answers");
        QTest::newRow("get: I4 and five lines") << true << 6;
        QTest::newRow("set: five acknowledgements") << false << 5;
    }
    void answerEndedByCrAloneIsTakenSoon() {
        QFETCH(bool, get);
        QFETCH(int, answers);
        WireBench bench("MYD");
        auto options = CommandBalance();
        // The virtual balance now leaves out the line feed, so nothing but the CR marks the end of
        // an answer.
        options.noLineFeed = true;
        options.header = {"A1", "B2", "C3", "D4", "E5"};
        auto& peer = bench.UseBalance(options);
        HeaderLines lines{};
        const HeaderLines written{"one", "", "say \"hi\"", "", "five"};
        // One body serves both directions: get reads the balance's header into lines, and set
        // sends the written ones.
        QVERIFY(get ? CommandGetHeader(bench.settings, lines)
                    : CommandSetHeader(bench.settings, written));
        QCOMPARE(get ? lines : peer.balance.Header(), get ? options.header : written);
        // The short wait is asked of the port and not written down here, so the time limit below
        // follows the port's settings.
        const std::uint32_t grace = bench.settings.GetSerialPort().CrGraceMs();
        QVERIFY(grace >= CSerialPort::kCrGraceFloorMs && grace < 100);
        // Each answer may cost the short wait and 2 ms of slack: for the six answers of a get, six
        // times the wait plus 12 ms. A single full wait of five seconds would break the limit by
        // far.
        QVERIFY2(bench.clock.Now() <= static_cast<std::uint32_t>(answers) * (grace + 2),
                 qPrintable(QString::number(bench.clock.Now())));
    }

    // A CR inside an answer whose text is still open is no end: the wait goes on.
    void crInsideAnOpenTextWaitsForMore() {
        WireBench bench("MYD");
        int asked = 0;
        bench.UseScript([&asked](const std::string& line) {
            if (line == "I4\r\n") {
                return std::string("I4 A \"0815\"\r\n");
            }
            // The first I31 gets a text with a CR in the middle and no closing quote; later ones
            // would get nothing.
            return ++asked == 1 ? std::string("I31 A 1 \"two\rlines") : std::string();
        });
        HeaderLines lines{};
        // The outcome of the transfer is not judged here, only the time it took.
        bench.Run([&] { CommandGetHeader(bench.settings, lines); });
        // More than 5000 ms means that the full wait ran out. Had the CR been taken for the end,
        // the clock would show only the short wait after a CR.
        QVERIFY(bench.clock.Now() > 5000u);
    }

    // A run stopped while the balance was thinking leaves its answer on the way; the next run
    // skips it within its wait and takes the answer to its own command.
    void answerToAnotherCommandIsSkipped_data() {
        QTest::addColumn<bool>("get");
        QTest::addColumn<QByteArray>("sent");     // the command the stale answer comes to
        QTest::addColumn<QByteArray>("stale");    // arrives first
        QTest::addColumn<bool>("thenTheAnswer");  // then the command's own answer
        QTest::addColumn<bool>("ok");
        QTest::newRow("I31 answer to I4")
            << true << QByteArray("I4\r\n") << QByteArray("I31 A 2 \"old\"\r\n") << true << true;
        QTest::newRow("answer about another line")
            << true << QByteArray("I31 1\r\n") << QByteArray("I31 A 3 \"old\"\r\n") << true << true;
        QTest::newRow("I4 answer to I31")
            << true << QByteArray("I31 2\r\n") << QByteArray("I4 A \"0815\"\r\n") << true << true;
        // The stale answer has the right prefix and the right line, so only its text gives it
        // away: the answer to a write is a status without text.
        QTest::newRow("reading answer to a write")
            << false << QByteArray("I31 1 \"one\"\r\n") << QByteArray("I31 A 1 \"old\"\r\n") << true
            << true;
        // Skipping must not go on for ever; when nothing else arrives within the wait, the
        // transfer fails.
        QTest::newRow("only the stale answer comes")
            << true << QByteArray("I4\r\n") << QByteArray("I31 A 2 \"old\"\r\n") << false << false;
        // Only an answer that fits another command is skipped. Anything else fails the transfer,
        // although the proper answer follows right behind it.
        QTest::newRow("what matches nothing is still refused")
            << true << QByteArray("I4\r\n") << QByteArray("XYZ\r\n") << true << false;
        // Taken for the acknowledgement, the stale answer would hide the balance's refusal.
        QTest::newRow("reading answer to a write, then a refusal")
            << false << QByteArray("I31 1 \"one\"\r\n")
            << QByteArray("I31 A 1 \"old\"\r\nI31 L\r\n") << false << false;
        // The refusal belongs to the command just sent, so the acceptance that follows must not
        // cover it up.
        QTest::newRow("a refusal of this command is still refused")
            << false << QByteArray("I31 1 \"one\"\r\n") << QByteArray("I31 L\r\n") << true << false;
    }
    void answerToAnotherCommandIsSkipped() {
        QFETCH(bool, get);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, stale);
        QFETCH(bool, thenTheAnswer);
        QFETCH(bool, ok);
        WireBench bench("MYD");
        // A real virtual balance works behind the script, so its own answers are right for each
        // command and the script only has to put the stale one in front. It is shared because the
        // script keeps a reference and the test reads its header at the end.
        auto balance = std::make_shared<sim::VirtualBalance>(CommandBalance(), bench.clock);
        balance->Connect();
        bench.UseScript([&, balance](const std::string& line) {
            balance->Receive(line);
            // The balance gets every command, including the one answered with something stale, so
            // its header stays in step with what was sent.
            const std::string own = balance->TakeDue();
            if (line != sent.toStdString()) {
                return own;
            }
            // Both answers go out in one piece with the stale one first, so the transfer finds the
            // right one already waiting behind it.
            return stale.toStdString() + (thenTheAnswer ? own : std::string());
        });
        HeaderLines lines{};
        const HeaderLines written{"one", "two", "three", "four", "five"};
        const auto thrown = bench.Run([&] {
            get ? CommandGetHeader(bench.settings, lines)
                : CommandSetHeader(bench.settings, written);
        });
        QCOMPARE(thrown, ok ? std::optional<TextId>() : std::optional<TextId>(110));
        if (ok) {
            // On success no trace of the stale text may remain: get returns the balance's own
            // header, and set leaves exactly the written lines in it.
            QCOMPARE(get ? lines : balance->Header(), get ? CommandBalance().header : written);
        }
    }

    void silentI4FailsBeforeProgressMoves() {
        WireBench bench("MYD");
        bench.UseScript([](const std::string&) { return std::string(); });
        HeaderLines lines{};
        QCOMPARE(bench.Run([&] { CommandGetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        QVERIFY(bench.progress.positions.empty());
        QCOMPARE(bench.Received(), std::string("I4\r\n"));
        // I4 is given one second, not the five that an I31 answer gets, so a missing balance is
        // noticed early.
        QVERIFY(bench.clock.Now() > 1000u && bench.clock.Now() <= 1001u);
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
    }

    void answersAreAwaitedFiveSeconds_data() {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("setAccepted");
        // The two rows stand 1 ms on either side of the limit of 5000 ms. The delay passes on the
        // fake clock, so the test itself does not take that long.
        QTest::newRow("4999 ms is in time") << 4999 << true;
        QTest::newRow("5001 ms is too late") << 5001 << false;
    }
    void answersAreAwaitedFiveSeconds() {
        QFETCH(int, delay);
        QFETCH(bool, setAccepted);
        WireBench bench("SYD");
        auto options = CommandBalance();
        options.delayMs = static_cast<std::uint32_t>(delay);
        bench.UseBalance(options);
        // Only writing is tried, since reading starts with I4 and its shorter wait. Five answers
        // of 4999 ms each add up to almost 25 seconds and still succeed, so the limit holds for
        // each answer and not for the whole transfer.
        const auto thrown = bench.Run([&] { CommandSetHeader(bench.settings, {}); });
        QCOMPARE(thrown, setAccepted ? std::optional<TextId>() : std::optional<TextId>(110));
    }

    // With software handshake, XOFF without XON stops the line: the write gives up within its
    // bound, the transfer fails with its own text and the port ends closed.
    void xoffWithoutXonFailsTheTransfer_data() {
        QTest::addColumn<bool>("get");
        QTest::newRow("get: held after I4") << true;
        QTest::newRow("set: held after line 1") << false;
    }
    void xoffWithoutXonFailsTheTransfer() {
        QFETCH(bool, get);
        WireBench bench("MYD");
        // The test rests on this default: without software handshake the XOFF byte would be
        // ordinary input and would not hold the line.
        QCOMPARE(bench.settings.GetHandshake(), 2);  // the family's default
        // The byte 0x13 is XOFF. It follows a complete answer, so that answer is still accepted
        // and the command after it is the one that gets stuck.
        bench.UseScript([](const std::string& line) {
            if (line == "I4\r\n") {
                return std::string("I4 A \"0815\"\r\n\x13");
            }
            return std::string("I31 A\r\n\x13");
        });
        HeaderLines lines{};
        const auto thrown = bench.Run([&] {
            get ? CommandGetHeader(bench.settings, lines)
                : CommandSetHeader(bench.settings, {"a", "b", "c", "d", "e"});
        });
        QCOMPARE(thrown, std::optional<TextId>(3300));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
        // Only the first command arrived; the one held back must not reach the balance later, when
        // the port is closed.
        QCOMPARE(bench.Received(), std::string(get ? "I4\r\n" : "I31 1 \"a\"\r\n"));
        // The lower bound shows that the write was given its full time, the upper one that it gave
        // up soon after and did not go on to wait for an answer.
        QVERIFY2(bench.clock.Now() >= kWriteFloorMs && bench.clock.Now() < kWriteFloorMs + 100,
                 qPrintable(QString::number(bench.clock.Now())));
        // The user is told that the line was held and not that the balance failed to answer, which
        // would send the search for the cause the wrong way.
        QVERIFY(GetTextUtf8(3300).find("held the line") != std::string::npos);
        // Closing gave the line back as it was: no handshake left on the pty.
        QVERIFY((bench.pty.SlaveTermios().c_iflag & (IXON | IXOFF)) == 0);
    }

    // An answer about another line must not become this line.
    void answerNamingAnotherLineFails() {
        WireBench bench("MYD");
        bench.UseScript([](const std::string& line) {
            if (line == "I4\r\n") {
                return std::string("I4 A \"0815\"\r\n");
            }
            const char asked = line.size() > 4 ? line[4] : '1';
            const char named = asked == '3' ? '4' : asked;
            return "I31 A " + std::string(1, named) + " \"L" + std::string(1, named) + "\"\r\n";
        });
        HeaderLines lines{};
        QCOMPARE(bench.Run([&] { CommandGetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        QCOMPARE(bench.Received(), std::string("I4\r\nI31 1\r\nI31 2\r\nI31 3\r\n"));
        QVERIFY(!bench.settings.GetSerialPort().IsOpen());
    }

    // Input left over from an earlier exchange is dropped before each command, so every answer
    // is taken for the command it belongs to.
    void leftoverInputIsDroppedBeforeEachCommand_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("each answer sent twice") << QByteArray("same");
        QTest::newRow("an unsolicited weight line behind each answer")
            << QByteArray("S S      12.3 g\r\n");
    }
    void leftoverInputIsDroppedBeforeEachCommand() {
        QFETCH(QByteArray, extra);
        WireBench bench("MYD");
        const std::string more = extra.toStdString();
        bench.UseScript([more](const std::string& line) {
            // In the first row, what follows the I4 answer is the bare word "same" without a line
            // end, so an unfinished rest has to be dropped as well as whole lines.
            if (line == "I4\r\n") {
                return "I4 A \"0815\"\r\n" + more;
            }
            const std::string n(1, line.size() > 4 ? line[4] : '?');
            const std::string answer = "I31 A " + n + " \"line " + n + "\"\r\n";
            // Each I31 answer is followed either by a second copy of itself or by the weight line,
            // and both are still unread when the next command is due.
            return answer + (more == "same" ? answer : more);
        });
        HeaderLines lines{};
        const auto thrown = bench.Run([&] { CommandGetHeader(bench.settings, lines); });
        QCOMPARE(thrown, std::optional<TextId>());
        // Each text carries the number of its line, so a leftover taken for the next answer would
        // show up as a wrong number or a failure.
        QCOMPARE(lines, (HeaderLines{"line 1", "line 2", "line 3", "line 4", "line 5"}));
    }

    // Both directions run on one bench, so the second also shows that the port can be opened again
    // after a failed transfer.
    void refusingBalanceFailsEveryDirection() {
        WireBench bench("MYD");
        auto options = CommandBalance();
        options.refuse = true;
        bench.UseBalance(options);
        HeaderLines lines{};
        QCOMPARE(bench.Run([&] { CommandGetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        QCOMPARE(bench.Run([&] { CommandSetHeader(bench.settings, lines); }),
                 std::optional<TextId>(110));
        // The bytes of both runs add up here: reading stopped at the refused I4 and writing at its
        // first line, so neither went on after a refusal.
        QCOMPARE(bench.Received(), std::string("I4\r\nI31 1 \"\"\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstCommandWire)
#include "tst_command_wire.moc"
