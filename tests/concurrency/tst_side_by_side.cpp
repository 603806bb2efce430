// Header transfers on two ports at the same time, in two threads: a command-family balance
// written and read back again and again, and a print-key balance read from its printouts.
// Each thread has its own port and transfer; they share one port map, as a batch run does.
// Built with ThreadSanitizer (scripts/test --tsan), this is the proof that they do not race.

#include <QtTest>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/texts.h"
#include "balance/protocols.h"
#include "balance/transfer.h"
#include "pty_pair.h"
#include "recording_boxes.h"
#include "serial/posix/port_map.h"
#include "sim_process.h"

using namespace ardevo;
using ardevo::test::RecordingBoxes;
using ardevo::test::SimProcess;

namespace {

constexpr int kRounds = 3;

class ProgressLog : public IProgressSink {
public:
    void SetProgress(std::int32_t position) override { positions.push_back(position); }
    std::vector<std::int32_t> positions;
};

// What one thread saw: an empty text when every step went as it should.
struct Outcome {
    std::string failure;
    std::vector<std::int32_t> progress;
    std::size_t prompts = 0;
};

HeaderLines Round(int round) {
    const std::string n = std::to_string(round);
    return {"Round " + n, "", "Balance \"A\"", "line " + n, "end"};
}

Outcome CommandRounds(PortMap& ports) {
    Outcome outcome;
    CSerialPort port;
    ProgressLog progress;
    const Transfer link{port, "COM1", kCommandDefaults, &progress, nullptr, nullptr, &ports};
    try {
        for (int round = 0; round < kRounds && outcome.failure.empty(); ++round) {
            CommandSetHeader(link, Round(round));
            HeaderLines read{};
            CommandGetHeader(link, read);
            if (read != Round(round)) {
                outcome.failure = "command balance read back \"" + read[0] + "\"";
            }
        }
    } catch (TextId id) {
        outcome.failure = "command transfer threw " + std::to_string(id);
    }
    outcome.progress = progress.positions;
    return outcome;
}

Outcome PrintKeyRounds(PortMap& ports, const SimProcess& balance, const HeaderLines& expected) {
    Outcome outcome;
    CSerialPort port;
    ProgressLog progress;
    RecordingBoxes boxes;
    // The user reads the prompt and presses the print key.
    boxes.whileOpen = [&balance](const BoxRequest&) { balance.PressPrintKeyFromAnyThread(); };
    const Transfer link{port, "COM2", kPrintKeyDefaults, &progress, &boxes, nullptr, &ports};
    try {
        for (int round = 0; round < kRounds && outcome.failure.empty(); ++round) {
            HeaderLines read{};
            PrintKeyGetHeader(link, read);
            if (read != expected) {
                outcome.failure = "print-key balance printed \"" + read[0] + "\"";
            }
        }
    } catch (TextId id) {
        outcome.failure = "print-key transfer threw " + std::to_string(id);
    }
    outcome.progress = progress.positions;
    outcome.prompts = boxes.requests.size();
    return outcome;
}

std::vector<std::int32_t> Repeated(const std::vector<std::int32_t>& steps, int times) {
    std::vector<std::int32_t> all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), steps.begin(), steps.end());
    }
    return all;
}

}  // namespace

class TstSideBySide : public QObject {
    Q_OBJECT

private slots:
    void twoFamiliesOnTwoPortsAtOnce() {
        g_languageId = kLanguageEnglish;  // set once; the threads only read it
        SimProcess command({"--model", "MYD", "--com", "1"});
        SimProcess printKey({"--model", "RA", "--com", "2", "--header", "Print", "--header", "key",
                             "--header", "", "--header", "side", "--header", "by side"});
        QVERIFY(!command.ports.isEmpty() && !printKey.ports.isEmpty());
        ardevo::test::ScopedEnv env(serialio::kPortsVariable,
                                    (command.ports + ";" + printKey.ports).toStdString());
        serialio::DevicePortMap ports(nullptr,
                                      [] { return std::vector<serialio::SerialDevice>{}; });

        std::atomic<int> ready{0};
        auto together = [&ready] {
            ++ready;
            while (ready.load() < 2) {
                std::this_thread::yield();
            }
        };
        std::optional<Outcome> a;
        std::optional<Outcome> b;
        std::thread first([&] {
            together();
            a = CommandRounds(ports);
        });
        std::thread second([&] {
            together();
            b = PrintKeyRounds(ports, printKey, {"Print", "key", "", "side", "by side"});
        });
        first.join();
        second.join();

        QVERIFY2(a->failure.empty(), a->failure.c_str());
        QVERIFY2(b->failure.empty(), b->failure.c_str());
        QCOMPARE(a->progress,
                 Repeated({20, 40, 60, 80, 100, 100, 20, 40, 60, 80, 100, 100}, kRounds));
        QCOMPARE(b->progress, Repeated({20, 40, 60, 80, 100, 100}, kRounds));
        QCOMPARE(b->prompts, std::size_t{kRounds});
    }
};

QTEST_GUILESS_MAIN(TstSideBySide)
#include "tst_side_by_side.moc"
