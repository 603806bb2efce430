// The batch runner against ardevo-balance-sim processes on pseudo-terminals: side by side,
// backup before writing, verify after, one failure leaves the others alone, the audit trail.

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "app/texts.h"
#include "audit/trail_recorder.h"
#include "batch/batch_runner.h"
#include "scaled_clock.h"
#include "serial/posix/port_map.h"
#include "settings/memory_profile.h"
#include "settings/settings.h"
#include "sim_process.h"

using namespace ardevo;
using namespace ardevo::batch;
using ardevo::test::ScaledClock;
using ardevo::test::SimProcess;

namespace {

// A manifest row for a balance of `model` on `port`, with lines "<tag> 1" to "<tag> 5".
ManifestRow Row(const std::string& port, const char* model, const std::string& tag = "") {
    // Row("COM1", "MYD", "A") gives the lines "A 1" to "A 5". Without a tag the lines stay as
    // ManifestRow sets them up, which suits rows that are only read. The model must be one that
    // FindModel knows, because its defaults are read through the result at once.
    ManifestRow r;
    r.port = port;
    r.model = FindModel(model);
    r.line = r.model->Defaults;
    if (!tag.empty()) {
        for (int i = 0; i < 5; ++i) {
            r.lines[std::size_t(i)] = tag + " " + std::to_string(i + 1);
        }
    }
    return r;
}

// When each row started and finished, in the order the observer heard it.
class Watch : public RunObserver {
public:
    void Started(std::size_t row) override {
        // The start is noted before any waiting, because Gather counts the noted starts, this
        // row's own included. Waiting inside this call is what holds the row back.
        Note("+" + std::to_string(row));
        Gather();
        if (m_held && row == m_held->first) {
            // The wait releases the mutex, so the other row can note its finish meanwhile. With
            // Hold(0, 1), row 0 waits for the event "-1". After 30 seconds it goes on regardless,
            // so a wrong order fails a comparison and does not hang the test.
            std::unique_lock<std::mutex> lock(m_mutex);
            const std::string awaited = "-" + std::to_string(m_held->second);
            m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
                return std::find(events.begin(), events.end(), awaited) != events.end();
            });
        }
    }
    void Progress(std::size_t row, std::int32_t position) override {
        // Rows running side by side report from different threads, and progress[row] may insert
        // into the map, so the same mutex guards it as guards the events.
        const std::lock_guard<std::mutex> lock(m_mutex);
        progress[row].push_back(position);
    }
    void Finished(std::size_t row, const RowResult&) override { Note("-" + std::to_string(row)); }

    // Row `row` does not begin its transfer before row `other` has finished: an order of
    // finishing that holds on a busy machine too, where delays prove nothing.
    void Hold(std::size_t row, std::size_t other) { m_held = std::pair(row, other); }
    // Switches both kinds of waiting off. m_total may keep its old value, since Gather returns
    // before reading it when m_gather is 0.
    void HoldNone() {
        m_held.reset();
        m_gather = 0;
    }
    // Each row that starts waits until `want` rows (of `total`) have started with it, so rows
    // the runner lets run side by side are seen side by side however busy the machine is.
    void Gather(int want, int total) {
        m_gather = want;
        m_total = total;
    }

    // The most rows that were running at the same time.
    int MostAtOnce() const {
        // Walks through the events with a running count: "+0 +1 -0 +2 -1 -2" counts 1, 2, 1, 2, 1,
        // 0 and gives 2. It takes no lock, so it is meant for after RunManifest has returned.
        int now = 0, most = 0;
        for (const std::string& e : events) {
            now += e[0] == '+' ? 1 : -1;
            most = std::max(most, now);
        }
        return most;
    }
    // "+" and the row's index for a start, "-" and the index for a finish. The tests read this and
    // the progress directly, without the mutex, once the run is over.
    std::vector<std::string> events;
    std::map<std::size_t, std::vector<std::int32_t>> progress;

private:
    void Note(std::string e) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        events.push_back(std::move(e));
        // Wakes all waiters, because Started and Gather wait on the same condition variable for
        // different things, and a single wake-up could reach a row that is waiting for something
        // else.
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The row that is held and the row it waits for. This and the two numbers below are read
    // without the lock, so they have to be set before the run starts.
    std::optional<std::pair<std::size_t, std::size_t>> m_held;
    int m_gather = 0;
    int m_total = 0;

    void Gather() {
        // A group of one has nobody to wait for.
        if (m_gather <= 1) {
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto started = [this] {
            return int(std::count_if(events.begin(), events.end(),
                                     [](const std::string& e) { return e[0] == '+'; }));
        };
        // Rounds the number of rows started so far up to a full group, but not past the last row.
        // With groups of 2 among 4 rows, the first start gives 2 and the third gives (3 + 1) / 2 *
        // 2 = 4. Among 5 rows the fifth would give 6 and is capped at 5, since no sixth row will
        // come.
        const int wave = std::min(m_total, (started() + m_gather - 1) / m_gather * m_gather);
        // Asks for at least the wave, because rows of a later wave may have started before this
        // one wakes. If too few rows are allowed to start, the wait ends after 10 seconds and
        // MostAtOnce shows the lower number.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return started() >= wave; });
    }
};

// What a recorder heard, in order: whether the backup was there at Begun, the code at Done.
class Listener : public WriteRecorder {
public:
    explicit Listener(bool refuse) : m_refuse(refuse) {}
    // The result decides whether the write goes ahead: false makes it end as Refused, with nothing
    // sent. Looking at the backup at this moment, not after the write, proves the order of the
    // two.
    bool Begun(const WriteRecord& record) override {
        heard << (record.outcome.before ? "begun after backup" : "begun");
        return !m_refuse;
    }
    void Done(const WriteRecord& record) override {
        heard << "done " + QString::number(record.code);
    }
    QStringList heard;

private:
    bool m_refuse;
};

// The model always lands at index 1, where everyEndIsJudgedAndRecordedOnce picks it up again to
// build the matching row.
QStringList Sim(const char* model, int com, QStringList more = {}) {
    return QStringList{"--model", model, "--com", QString::number(com)} + more;
}

}  // namespace

// A test starts its simulators, maps COM names to them with UseSims, takes its settings from
// Settings and then compares results, observer events and trail. The order matters: Settings hands
// out plain pointers to the map and the trail, so UseSims has to come first, and calling it again
// leaves earlier settings pointing at a map that is gone.
class BatchRunnerTest : public QObject {
    Q_OBJECT

    // Points COM names at the simulators for the map that the runs share.
    void UseSims(const std::vector<const SimProcess*>& sims, const QString& extra = {}) {
        QStringList entries;
        for (const SimProcess* s : sims) {
            entries << s->ports;
        }
        if (!extra.isEmpty()) {
            entries << extra;
        }
        // The variable is set before the new map is made. The function given to the map lists no
        // devices, so serial ports that the test machine happens to have are not offered through
        // it.
        qputenv("ARDEVO_PORTS", entries.join(';').toUtf8());
        m_ports = std::make_unique<serialio::DevicePortMap>(
            nullptr, [] { return std::vector<serialio::SerialDevice>{}; });
    }

    // Everything but the direction is common to the tests. Backup, verify and the number of jobs
    // keep the defaults of RunSettings unless a test sets them.
    RunSettings Settings(Direction d) {
        RunSettings run;
        run.direction = d;
        run.ports = m_ports.get();
        run.clock = &m_clock;
        run.observer = &m_watch;
        run.trail = m_trail.get();
        return run;
    }

    // The done entries of the trail; each names the begun entry its write left first.
    std::vector<audit::Entry> Trail() const {
        audit::Contents all;
        if (const auto problem = audit::ReadTrail(m_trail->Path(), all)) {
            qWarning("%s", problem->Text().c_str());  // the counts that follow fail then
        }
        // Maps the sequence number of a begun entry to the entry itself. The pointers stay valid
        // because all.entries does not change while they are in use.
        std::map<long long, const audit::Entry*> begun;
        std::vector<audit::Entry> done;
        for (const audit::Entry& e : all.entries) {
            if (e.IsBegun()) {
                begun[*e.seq] = &e;
            } else if (e.begun && begun.count(*e.begun) && begun[*e.begun]->port == e.port) {
                // A done entry counts only if the begun entry it names came earlier in the trail
                // and has the same port.
                done.push_back(e);
            }
        }
        // Each write must leave exactly two entries. Three writes make 6; with one stray entry it
        // is 7 against 2 * 3, and the empty result makes a test that expects writes fail on the
        // count.
        return all.entries.size() == 2 * done.size() ? done : std::vector<audit::Entry>{};
    }

    std::unique_ptr<serialio::DevicePortMap> m_ports;
    ScaledClock m_clock;
    Watch m_watch;
    // Declared before the trail, so it is destroyed after it: the directory is removed only once
    // the trail object that writes there is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<audit::AuditTrail> m_trail;

private slots:
    // The tests compare message texts, and those depend on the language set here.
    void initTestCase() { g_languageId = kLanguageEnglish; }

    // Qt Test calls this before each test and before each row of a table. The observer lives as
    // long as the class, so what the last run left in it has to go.
    void init() {
        m_watch.HoldNone();
        m_watch.events.clear();
        m_watch.progress.clear();
        static int n = 0;
        // The counter gives each run a trail file of its own, so the counts of entries start from
        // nothing.
        m_trail = std::make_unique<audit::AuditTrail>(m_dir.path().toStdString() + "/trail-" +
                                                      std::to_string(++n) + ".jsonl");
    }

    void setBacksUpWritesAndVerifies() {
        // Only the first line is set, so the backup is expected to hold "Old A" and four empty
        // lines.
        SimProcess a(Sim("MYD", 1, {"--header", "Old A", "--serial-number", "SN-A"}));
        SimProcess b(Sim("OLPN", 2, {"--header", "Old B", "--header", "second"}));
        UseSims({&a, &b});
        RunSettings run = Settings(Direction::Set);
        run.verify = true;
        const std::vector<ManifestRow> rows{Row("COM1", "MYD", "A"), Row("COM2", "OLPN", "B")};
        const auto results = RunManifest(rows, run);

        QCOMPARE(results.size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i) {
            QVERIFY2(results[i].ok, results[i].message.value_or("").c_str());
            QCOMPARE(results[i].code, 0);
            QCOMPARE(results[i].verified, std::optional<bool>(true));
            QVERIFY(*results[i].lines == rows[i].lines);
            QVERIFY(results[i].seconds > 0);
        }
        // The second pair of parentheses keeps the preprocessor from taking the commas in the
        // braces for further arguments of the macro.
        QVERIFY((*results[0].write.before == HeaderLines{"Old A", "", "", "", ""}));
        QVERIFY((*results[1].write.before == HeaderLines{"Old B", "second", "", "", ""}));
        QCOMPARE(results[0].write.identity, std::optional<std::string>("SN-A"));

        // What the balances hold now, read in a second run.
        const auto read = RunManifest(rows, Settings(Direction::Get));
        QVERIFY(*read[0].lines == rows[0].lines);
        QVERIFY(*read[1].lines == rows[1].lines);
        QVERIFY(!read[0].write.attempted);

        const auto trail = Trail();  // the get added nothing
        QCOMPARE(trail.size(), std::size_t(2));
        // Sorted by port, because rows that run side by side may reach the trail in either order.
        std::map<std::string, audit::Entry> byPort;
        for (const auto& e : trail) {
            byPort[e.port] = e;
        }
        QCOMPARE(byPort["COM1"].model, std::string("MYD"));
        QCOMPARE(byPort["COM1"].identity, std::optional<std::string>("SN-A"));
        QVERIFY(*byPort["COM1"].before == *results[0].write.before);
        QVERIFY(byPort["COM2"].after == rows[1].lines);
        QCOMPARE(byPort["COM2"].verified, std::optional<bool>(true));
        QVERIFY(byPort["COM2"].ok);
        QCOMPARE(byPort["COM1"].program, std::string("ardevo-cli"));
        QVERIFY(byPort["COM1"].device.has_value());  // the pseudo-terminal the name means
        QCOMPARE(m_watch.progress[0].back(), 100);
    }

    void oneFailureLeavesTheOthersDone() {
        SimProcess good(Sim("MYD", 1));
        SimProcess refusing(Sim("MYD", 2, {"--refuse"}));
        SimProcess forgetting(Sim("MYR", 3,
                                  {"--forget-line", "4", "--header", "x", "--header", "y",
                                   "--header", "z", "--header", "kept"}));
        SimProcess alsoGood(Sim("SYD", 5));
        UseSims({&good, &refusing, &forgetting, &alsoGood}, "COM4=/dev/ardevo-no-such-device");
        RunSettings run = Settings(Direction::Set);
        run.verify = true;
        const std::vector<ManifestRow> rows{Row("COM1", "MYD", "one"), Row("COM2", "MYD", "two"),
                                            Row("COM3", "MYR", "three"), Row("COM4", "MYD", "four"),
                                            Row("COM5", "SYD", "five")};
        const auto r = RunManifest(rows, run);

        QVERIFY(r[0].ok);
        QVERIFY(r[4].ok);
        // The refusing balance does not answer I4: the backup fails, nothing is written.
        QCOMPARE(r[1].code, 5);
        QCOMPARE(*r[1].message, GetTextUtf8(110));
        QVERIFY(!r[1].write.attempted);
        // The forgetting one acknowledges every line; only the read-back tells.
        QCOMPARE(r[2].code, 5);
        QCOMPARE(r[2].verified, std::optional<bool>(false));
        // Lines are numbered from 1 here, while the old text of the same line is found at index 3
        // of the backup further down.
        QCOMPARE(r[2].write.differing, std::vector<int>{4});
        QCOMPARE(*r[2].message,
                 std::string("Read back, the balance holds other text than was sent in line 4."));
        // No such device: the port does not open.
        QCOMPARE(r[3].code, 3);
        QVERIFY(r[3].message.has_value());

        const auto trail = Trail();
        // Five rows but three writes: COM2 failed at its backup and COM4 at opening the port, both
        // before a write was recorded as begun.
        QCOMPARE(trail.size(), std::size_t(3));  // the writes that began: COM1, COM3, COM5
        for (const auto& e : trail) {
            QVERIFY(e.port == "COM1" || e.port == "COM3" || e.port == "COM5");
            if (e.port == "COM3") {
                QVERIFY(!e.ok);
                QCOMPARE(e.code, 5);
                QCOMPARE(e.verified, std::optional<bool>(false));
                QCOMPARE(e.before->at(3), std::string("kept"));
            }
        }
    }

    // Every line was acknowledged, then the balance fell silent: the row is done, not failed,
    // and says why it could not be confirmed.
    void writeThatTookButWasNotReadBackIsDone() {
        g_languageId = kLanguageGerman;  // the row speaks the run's language, the trail English
        SimProcess silent(Sim("MYD", 1, {"--silent-after-write", "--header", "old"}));
        UseSims({&silent});
        RunSettings run = Settings(Direction::Set);
        run.verify = true;
        const auto r = RunManifest({Row("COM1", "MYD", "New")}, run);
        // Set back before the first check, because a failing check leaves the function at once and
        // the later tests would then run in German.
        g_languageId = kLanguageEnglish;
        QVERIFY(r[0].ok);
        QCOMPARE(r[0].code, 0);
        QVERIFY(!r[0].message.has_value());
        // The verdict has three states: true when the text matched, false when it differed, and
        // empty when there is none. Here the reason for its absence is in verifyError.
        QCOMPARE(r[0].verified, std::optional<bool>());
        QCOMPARE(r[0].verifyError, std::optional<std::string>(GetTextUtf8(110, kLanguageGerman)));
        const auto trail = Trail();
        QCOMPARE(trail.size(), std::size_t(1));
        QVERIFY(trail[0].ok);
        QCOMPARE(trail[0].code, 0);
        QCOMPARE(trail[0].verified, std::optional<bool>());
        QCOMPARE(trail[0].verifyError, std::optional<std::string>("No data received!"));
        QCOMPARE(trail[0].before->at(0), std::string("old"));
    }

    void printKeyCannotBeReadBack() {
        SimProcess pk(Sim("317", 1, {"--header", "Before"}));
        UseSims({&pk});
        RunSettings run = Settings(Direction::Set);
        run.verify = true;
        const auto r = RunManifest({Row("COM1", "317", "PK")}, run);
        QVERIFY2(r[0].ok, r[0].message.value_or("").c_str());
        QCOMPARE(r[0].verified, std::optional<bool>());  // not possible, and not pretended
        QVERIFY(!r[0].write.before.has_value());         // nothing can be read without a key
        const auto trail = Trail();
        QCOMPARE(trail.size(), std::size_t(1));
        QVERIFY(!trail[0].identity.has_value());
        QVERIFY(!trail[0].before.has_value());
        QCOMPARE(trail[0].verified, std::optional<bool>());
        // The five lines move the position on by 20 each. The whole list is compared, so a report
        // that is missing, doubled or out of order fails as well.
        QCOMPARE(m_watch.progress[0], std::vector<std::int32_t>({0, 20, 40, 60, 80, 100}));
    }

    void noBackupReadsNothingFirst() {
        SimProcess a(Sim("MYD", 1, {"--header", "Old"}));
        UseSims({&a});
        RunSettings run = Settings(Direction::Set);
        // The serial number is read along with the backup, so without one neither the old lines
        // nor the identity is known.
        run.backup = false;
        const auto r = RunManifest({Row("COM1", "MYD", "New")}, run);
        QVERIFY(r[0].ok);
        QVERIFY(!r[0].write.before.has_value());
        QVERIFY(!r[0].write.identity.has_value());
        QCOMPARE(r[0].verified, std::optional<bool>());
        // Without the backup the first report is already 20, the first line written, and there is
        // no 0 ahead of it.
        QCOMPARE(m_watch.progress[0], std::vector<std::int32_t>({20, 40, 60, 80, 100, 100}));
    }

    void rowsRunSideBySide_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("mostAtOnce");
        // 0 jobs sets no limit, so all four rows are expected to run at once.
        QTest::newRow("all at once") << 0 << 4;
        QTest::newRow("two at a time") << 2 << 2;
        QTest::newRow("one after another") << 1 << 1;
    }

    void rowsRunSideBySide() {
        QFETCH(int, jobs);
        QFETCH(int, mostAtOnce);
        // Four balances, so that two at a time makes two full groups and the limit has to hold for
        // the second one too.
        SimProcess s1(Sim("MYD", 1)), s2(Sim("MYD", 2)), s3(Sim("MYD", 3)), s4(Sim("MYD", 4));
        UseSims({&s1, &s2, &s3, &s4});
        RunSettings run = Settings(Direction::Get);
        run.jobs = std::size_t(jobs);
        // More than the runner allows would wait in vain, and fewer shows as fewer at once.
        m_watch.Gather(mostAtOnce, 4);
        const auto r = RunManifest(
            {Row("COM1", "MYD"), Row("COM2", "MYD"), Row("COM3", "MYD"), Row("COM4", "MYD")}, run);
        for (const auto& row : r) {
            QVERIFY2(row.ok, row.message.value_or("").c_str());
        }
        // Four starts and four finishes. The count is checked first, since MostAtOnce relies on
        // every start having its finish.
        QCOMPARE(m_watch.events.size(), std::size_t(8));
        QCOMPARE(m_watch.MostAtOnce(), mostAtOnce);
    }

    void resultsKeepManifestOrder() {
        SimProcess a(Sim("MYD", 1, {"--header", "first"}));
        SimProcess b(Sim("MYD", 2, {"--header", "second"}));
        UseSims({&a, &b});
        RunSettings run = Settings(Direction::Get);
        // Row 0 may not begin its transfer until row 1 is done, so the order of finishing is the
        // reverse of the manifest's.
        m_watch.Hold(0, 1);
        const auto r = RunManifest({Row("COM1", "MYD"), Row("COM2", "MYD")}, run);
        QCOMPARE(r[0].lines->at(0), std::string("first"));  // finished last, listed first
        QCOMPARE(r[1].lines->at(0), std::string("second"));
        QCOMPARE(m_watch.events.back(), std::string("-0"));
    }

    // The window's road: a transfer the settings build, written and recorded the one way.
    void settingsTransfersAreRecorded() {
        SimProcess good(Sim("MYD", 1, {"--header", "was"}));
        SimProcess refusing(Sim("MYD", 2, {"--refuse"}));
        UseSims({&good, &refusing});
        MemoryProfile profile;
        CSettings settings(profile);
        settings.SetPortMap(m_ports.get());
        settings.StoreModel("MYD", true);
        settings.StorePort("COM1");
        const BalanceModel& model = *settings.CurrentModel();
        const HeaderLines lines{"from", "the", "window", "", ""};
        // A recorder without a trail lets the write go ahead and keeps nothing.
        audit::TrailRecorder none(nullptr, "ardevo");
        QCOMPARE(WriteAndRecord(model, settings.MakeTransfer(), lines, {}, none).code, 0);
        QVERIFY(Trail().empty());  // no trail, nothing recorded
        QVERIFY(settings.SetHeader(lines));
        QVERIFY(Trail().empty());  // the plain write records nothing either

        audit::TrailRecorder recorder(m_trail.get(), "ardevo");
        // Default options: the checks below expect neither a backup nor a verdict for this write.
        QCOMPARE(WriteAndRecord(model, settings.MakeTransfer(), lines, {}, recorder).code, 0);
        const WriteResult checked = WriteAndRecord(model, settings.MakeTransfer(), lines,
                                                   WriteOptions{true, true}, recorder);
        QCOMPARE(checked.outcome.verified, std::optional<bool>(true));
        // The transfer is made anew for each write, so the next one goes to the port stored here.
        settings.StorePort("COM2");
        const WriteResult failed =
            WriteAndRecord(model, settings.MakeTransfer(), lines, {}, recorder);
        QCOMPARE(failed.end, WriteEnd::Failed);
        QCOMPARE(failed.failure, std::optional<TextId>(110));

        const auto trail = Trail();
        // Only the three writes given the real recorder count. The failed one is among them
        // because it made no backup: it was recorded as begun before the balance failed to answer.
        QCOMPARE(trail.size(), std::size_t(3));
        // These writes ran one after another, so the entries can be addressed by position, unlike
        // those of a batch.
        QCOMPARE(trail[0].program, std::string("ardevo"));
        QVERIFY(trail[0].after == lines);
        QVERIFY(!trail[0].before.has_value());
        QCOMPARE(trail[0].verified, std::optional<bool>());
        QVERIFY((*trail[1].before == lines));  // the backup read what the first write left
        QCOMPARE(trail[1].verified, std::optional<bool>(true));
        QCOMPARE(trail[1].identity, std::optional<std::string>("1234567890"));
        QCOMPARE(trail[2].port, std::string("COM2"));
        QVERIFY(trail[2].device.has_value());
        QVERIFY(!trail[2].ok);
        QCOMPARE(trail[2].code, 5);
        QVERIFY(!recorder.Problem().has_value());
    }

    // Every end of a write, with the status it stands for and what the recorder heard when.
    void everyEndIsJudgedAndRecordedOnce_data() {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("refuse");
        // Held as an int, which Qt Test can store and print without the enum being registered as a
        // meta type.
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("heard");
        const QStringList forgets{"--forget-line", "2"};
        QTest::newRow("verified") << Sim("MYD", 1, {"--header", "old"}) << "COM1" << true << false
                                  << int(WriteEnd::Written) << 0
                                  << QStringList{"begun after backup", "done 0"};
        QTest::newRow("mismatch") << Sim("MYR", 1, forgets) << "COM1" << true << false
                                  << int(WriteEnd::Mismatch) << 5
                                  << QStringList{"begun after backup", "done 5"};
        // Differs from a mismatch in the code: a read-back that gets no answer does not turn an
        // acknowledged write into a failure, so the status stays 0.
        QTest::newRow("acknowledged, read-back silent")
            << Sim("MYD", 1, {"--silent-after-write"}) << "COM1" << true << false
            << int(WriteEnd::Unconfirmed) << 0 << QStringList{"begun after backup", "done 0"};
        // A backup is asked for, yet the recorder hears a plain "begun", because this model cannot
        // be read and the write goes ahead without one.
        QTest::newRow("print-key, no read-back")
            << Sim("317", 1) << "COM1" << true << false << int(WriteEnd::Written) << 0
            << QStringList{"begun", "done 0"};
        // The failure comes before the recorder is asked, so it hears nothing at all.
        QTest::newRow("backup fails: never begun")
            << Sim("MYD", 1, {"--refuse"}) << "COM1" << true << false << int(WriteEnd::Failed) << 5
            << QStringList{};
        // With no backup the port is first needed for the write itself. The recorder has heard
        // "begun" by then, so the failure to open must be reported as done with code 3.
        QTest::newRow("port absent after begun")
            << Sim("MYD", 1) << "COM4" << false << false << int(WriteEnd::Failed) << 3
            << QStringList{"begun", "done 3"};
        // A refusal has no "done" after it: the recorder that turned the write down is not called
        // a second time.
        QTest::newRow("refused by the record")
            << Sim("MYD", 1, {"--header", "old"}) << "COM1" << true << true
            << int(WriteEnd::Refused) << 9 << QStringList{"begun after backup"};
    }

    void everyEndIsJudgedAndRecordedOnce() {
        QFETCH(QStringList, sim);
        QFETCH(QString, port);
        QFETCH(bool, backup);
        QFETCH(bool, refuse);
        QFETCH(int, end);
        QFETCH(int, code);
        QFETCH(QStringList, heard);
        SimProcess balance(sim);
        UseSims({&balance}, "COM4=/dev/ardevo-no-such-device");
        // The row's model is taken from the simulator's own arguments, so the two cannot disagree.
        ManifestRow row = Row(port.toStdString(), sim[1].toUtf8().constData(), "new");
        CSerialPort serial;
        const Transfer t{serial, row.port, row.line, nullptr, nullptr, &m_clock, m_ports.get()};
        Listener listener(refuse);
        const WriteResult r =
            WriteAndRecord(*row.model, t, row.lines, WriteOptions{backup, true}, listener);
        QCOMPARE(int(r.end), end);
        QCOMPARE(r.code, code);
        // Comparing the whole list checks the order, and also that no call came twice.
        QCOMPARE(listener.heard, heard);
        // Only a read-back that failed after the write leaves a reason without a verdict.
        const bool unconfirmed = end == int(WriteEnd::Unconfirmed);
        QCOMPARE(r.outcome.verifyFailure, unconfirmed ? std::optional<TextId>(110) : std::nullopt);
        if (unconfirmed) {
            QCOMPARE(r.outcome.verified, std::optional<bool>());
        }
        // Reads the balance through the same transfer. The write would have put "new 1" in the
        // first line, so finding "old" there shows that it was not sent.
        if (refuse) {  // nothing was sent: the balance holds what it held
            HeaderLines held{};
            QVERIFY(GetHeader(*row.model, t, held));
            QCOMPARE(held[0], std::string("old"));
        }
    }

    // A read that fails must leave the lines empty as an optional, so that it cannot be taken for
    // a balance whose lines are blank. Reading leaves no trail entry, whether it succeeds or not.
    void failedGetHasNoLines() {
        SimProcess silent(Sim("MYD", 1, {"--refuse"}));
        UseSims({&silent});
        const auto r = RunManifest({Row("COM1", "MYD")}, Settings(Direction::Get));
        QVERIFY(!r[0].ok);
        QCOMPARE(r[0].code, 5);
        QVERIFY(!r[0].lines.has_value());
        QVERIFY(Trail().empty());
    }
};

// Runs the tests with an event loop but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(BatchRunnerTest)
#include "tst_batch_runner.moc"
