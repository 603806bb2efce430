// The trail's chain on real files: what the writer links, what the checker finds after an
// edit, a removal, a swap or a cut, and that processes appending at once keep one chain.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "audit/audit_trail.h"
#include "audit/chain.h"
#include "audit/sha256.h"
#include "lab_entry.h"

using namespace ardevo::audit;

namespace {

// The result follows from n: multiples of 3 fail with code 5 and no verified value, the others
// succeed with code 0 and verified false. Sample(5) is therefore a success with verified false,
// which the EditVerified case relies on. The chain's own keys are not set here; the writer or the
// test fills them in.
Entry Sample(int n) {
    Entry e = ardevo::test::LabEntry("COM" + std::to_string(n % 9 + 1));
    e.after = HeaderLines{"Line " + std::to_string(n), "", "", "", ""};
    e.ok = n % 3 != 0;
    e.code = e.ok ? 0 : 5;
    e.verified = e.ok ? std::optional<bool>(false) : std::nullopt;
    e.reason = "calibration " + std::to_string(n);
    e.runId = "run-7";
    return e;
}

// Splits at line feeds and drops them, so each string is exactly what Sha256Hex needs to match the
// next entry's prev. A last piece without a line feed comes back like a full line, and a path that
// cannot be opened gives an empty vector, which the size checks in the tests then catch.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Replaces the whole file. With lastLf false the last line stays without its line feed, as an
// interrupted write would leave it, while the lines before it keep theirs.
void WriteLines(const std::string& path, const std::vector<std::string>& lines, bool lastLf) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << lines[i] << (i + 1 < lines.size() || lastLf ? "\n" : "");
    }
}

// Feeds a fresh checker in file order, so its line numbers start at 1: index i of the vector is
// line i + 1 in Broken and TornLines.
ChainChecker Check(const std::vector<std::string>& lines) {
    ChainChecker checker;
    for (const std::string& line : lines) {
        checker.Feed(line);
    }
    return checker;
}

// Appends through the real writer, so line i + 1 holds Sample(i) with seq i + 1; even i give begun
// entries, odd i done ones. A failed append gives an empty path. The folder goes when dir is
// destroyed, so dir must outlive every use of the path.
std::string MakeTrail(const QTemporaryDir& dir, int entries) {
    const std::string path = dir.path().toStdString() + "/header-log.jsonl";
    AuditTrail trail(path);
    for (int i = 0; i < entries; ++i) {
        Entry e = Sample(i);
        e.event = i % 2 == 0 ? kEventBegun : kEventDone;
        // Append returns a problem or nothing, so a true value here means failure.
        if (trail.Append(e)) {
            return {};
        }
    }
    return path;
}

// Ways to alter a sound trail of 40 entries. A new value needs a case in the switch of
// checkerFindsTheFault and a row in its data table.
enum class Tamper {
    None,
    EditVerified,
    Remove,
    Swap,
    CutLast,
    CutMiddleThenAppend,
    DropFirst,
    EditSeq,
    NullSeq,
    PutOldEntryIn
};

}  // namespace

// Both enums pass through the QTest data table, which needs them known as meta types. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Tamper)
Q_DECLARE_METATYPE(ChainFault)

class ChainTest : public QObject {
    Q_OBJECT
private slots:
    void sha256OfKnownTexts() {
        // The tests below compute the expected prev with this same function, so an error in it
        // would cancel out there. Fixed digests catch it here.
        QCOMPARE(Sha256Hex(""),
                 std::string("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(Sha256Hex("abc"),
                 std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    // The keys of an entry in their documented order, the chain's after the older ones.
    void keysInTheirOrder() {
        QTemporaryDir dir;
        const std::string path = MakeTrail(dir, 2);
        const std::vector<std::string> lines = Lines(path);
        QCOMPARE(lines.size(), std::size_t(2));
        std::vector<std::size_t> at;
        for (const char* key :
             {"\"time\"",        "\"user\"",   "\"host\"",  "\"program\"",  "\"version\"",
              "\"port\"",        "\"device\"", "\"model\"", "\"identity\"", "\"before\"",
              "\"after\"",       "\"ok\"",     "\"code\"",  "\"verified\"", "\"seq\"",
              "\"event\"",       "\"begun\"",  "\"prev\"",  "\"reason\"",   "\"run_id\"",
              "\"verify_error\""}) {
            // The positions are gathered in the expected order of the keys, so a sorted list means
            // the line has them in that order. A missing key would give npos, which is caught at
            // once and reported by name.
            at.push_back(lines[1].find(key));
            QVERIFY2(at.back() != std::string::npos, key);
        }
        QVERIFY(std::is_sorted(at.begin(), at.end()));
        // The first entry of a new file has nothing to link to: seq is 1 and prev is null.
        QVERIFY(lines[0].find("\"seq\":1,\"event\":\"write-begun\",\"begun\":null,\"prev\":null") !=
                std::string::npos);
        // Sample(0) carries ok false and code 5, yet the begun entry is stored with nulls, because
        // a write that has only begun has no result.
        QVERIFY(lines[0].find("\"ok\":null,\"code\":null,\"verified\":null") != std::string::npos);
        // prev is the hash of the whole line before, taken without its line feed.
        const std::string prev = "\"prev\":\"" + Sha256Hex(lines[0]) + "\"";
        QVERIFY(lines[1].find("\"seq\":2") != std::string::npos);
        QVERIFY(lines[1].find(prev) != std::string::npos);
        const auto back = FromJsonLine(lines[1]);
        QVERIFY(back.has_value());
        QCOMPARE(back->reason, std::optional<std::string>("calibration 1"));
        QCOMPARE(back->runId, std::optional<std::string>("run-7"));
        QCOMPARE(back->seq, std::optional<long long>(2));
    }

    void checkerFindsTheFault_data() {
        QTest::addColumn<Tamper>("tamper");
        QTest::addColumn<int>("line");  // 0: intact
        QTest::addColumn<ChainFault>("fault");
        QTest::addColumn<int>("torn");  // the torn line reported, 0: none
        // The fault column is read only when line is not 0, so Changed is a mere filler in the
        // rows for an intact chain.
        QTest::newRow("intact, many writes") << Tamper::None << 0 << ChainFault::Changed << 0;
        QTest::newRow("verified false made true")
            << Tamper::EditVerified << 6 << ChainFault::Changed << 0;
        QTest::newRow("an entry removed") << Tamper::Remove << 9 << ChainFault::Removed << 0;
        QTest::newRow("a pair swapped") << Tamper::Swap << 12 << ChainFault::Removed << 0;
        QTest::newRow("truncated mid-line") << Tamper::CutLast << 0 << ChainFault::Changed << 40;
        QTest::newRow("torn, then appended to")
            << Tamper::CutMiddleThenAppend << 0 << ChainFault::Changed << 40;
        QTest::newRow("first entries removed")
            << Tamper::DropFirst << 1 << ChainFault::Removed << 0;
        QTest::newRow("seq changed") << Tamper::EditSeq << 20 << ChainFault::SeqChanged << 0;
        QTest::newRow("seq made null") << Tamper::NullSeq << 20 << ChainFault::OutsideChain << 0;
        QTest::newRow("an unchained entry put in")
            << Tamper::PutOldEntryIn << 15 << ChainFault::OutsideChain << 0;
    }

    void checkerFindsTheFault() {
        QFETCH(Tamper, tamper);
        QFETCH(int, line);
        QFETCH(ChainFault, fault);
        QFETCH(int, torn);
        QTemporaryDir dir;
        const std::string path = MakeTrail(dir, 40);
        QVERIFY(!path.empty());
        std::vector<std::string> lines = Lines(path);
        QCOMPARE(lines.size(), std::size_t(40));
        bool lastLf = true;
        switch (tamper) {
            case Tamper::None:
                break;
            case Tamper::EditVerified: {
                std::string& l = lines[5];
                const std::size_t at = l.find("\"verified\":false");
                QVERIFY(at != std::string::npos);
                // 16 is the length of the text replaced. The line stays valid JSON, so nothing but
                // the hash in the next entry gives the edit away.
                l.replace(at, 16, "\"verified\":true");
                break;
            }
            case Tamper::Remove:
                lines.erase(lines.begin() + 8);
                break;
            case Tamper::Swap:
                std::swap(lines[11], lines[12]);
                break;
            case Tamper::CutLast:
                lines[39].resize(lines[39].size() / 2);
                lastLf = false;
                break;
            case Tamper::CutMiddleThenAppend: {
                lines[39].resize(lines[39].size() / 2);
                // The torn line must be on disk before the writer appends, since the writer works
                // from what the file really ends with.
                WriteLines(path, lines, false);
                AuditTrail trail(path);
                QVERIFY(!trail.Append(Sample(99)));
                QVERIFY(!trail.Append(Sample(100)));
                lines = Lines(path);
                // 40 old lines and 2 new ones. Had the writer not ended the torn line first, the
                // first new entry would be glued to it and the count would be 41.
                QCOMPARE(lines.size(), std::size_t(42));
                break;
            }
            case Tamper::DropFirst:
                lines.erase(lines.begin(), lines.begin() + 3);
                break;
            case Tamper::EditSeq:
                lines[19].replace(lines[19].find("\"seq\":20"), 8, "\"seq\":21");
                break;
            case Tamper::NullSeq:
                lines[19].replace(lines[19].find("\"seq\":20"), 8, "\"seq\":null");
                break;
            case Tamper::PutOldEntryIn:
                lines.insert(lines.begin() + 14, "{\"time\":\"2026-01-01T00:00:00.000Z\"}");
                break;
        }
        WriteLines(path, lines, lastLf);
        const ChainChecker checker = Check(Lines(path));
        if (line == 0) {
            QVERIFY(!checker.Broken());
            // Every whole entry counts; a torn one does not.
            const int whole = tamper == Tamper::None ? 40 : tamper == Tamper::CutLast ? 39 : 41;
            // The cut leaves 39 whole entries of 40; in the append case two new ones join those
            // 39, which makes 41.
            QCOMPARE(checker.Entries(), std::size_t(whole));
        } else {
            QVERIFY(checker.Broken().has_value());
            QCOMPARE(int(checker.Broken()->line), line);
            QCOMPARE(checker.Broken()->fault, fault);
        }
        if (torn != 0) {
            QCOMPARE(checker.TornLines(), std::vector<std::size_t>{std::size_t(torn)});
        } else {
            QVERIFY(checker.TornLines().empty());
        }
    }

    // The writer links to the last whole entry, also where a crash left a torn line or where
    // entries of the time before the chain stand.
    void linksAfterWhatTheFileEndsWith_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("prevLine");  // 1-based line the new entry's prev names; 0: null
        const QByteArray old = QByteArray::fromStdString(ToJsonLine(Sample(1)));  // no seq
        QTest::newRow("empty file") << QByteArray() << 1 << 0;
        QTest::newRow("entries before the chain") << old + old << 1 << 2;
        QTest::newRow("old entry, then a torn line") << old + old.left(30) << 1 << 1;
        QTest::newRow("whole entry without its line feed") << old.left(old.size() - 1) << 1 << 1;
    }

    void linksAfterWhatTheFileEndsWith() {
        QFETCH(QByteArray, start);
        QFETCH(int, seq);
        QFETCH(int, prevLine);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the writer looks at it.
        std::ofstream(path, std::ios::binary) << start.toStdString();
        AuditTrail trail(path);
        Entry stored;
        // The second argument receives the entry as stored, with the seq and prev that the writer
        // gave it.
        QVERIFY(!trail.Append(Sample(2), &stored));
        QCOMPARE(stored.seq, std::optional<long long>(seq));
        const std::vector<std::string> lines = Lines(path);
        if (prevLine == 0) {
            QCOMPARE(stored.prev, std::optional<std::string>());
        } else {
            QCOMPARE(stored.prev, std::optional(Sha256Hex(lines[std::size_t(prevLine - 1)])));
        }
        QVERIFY(!Check(lines).Broken());
        QVERIFY(!trail.Append(Sample(3), &stored));
        QCOMPARE(stored.seq, std::optional<long long>(seq + 1));
    }

    // Processes appending to one trail at once take turns under the file's lock.
    void processesAppendingAtOnceKeepOneChain() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        constexpr int kProcesses = 6;
        constexpr int kEach = 30;
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            const pid_t child = fork();
            if (child == 0) {
                // Made after the fork, so each process has a trail object of its own and they meet
                // only at the file.
                AuditTrail trail(path);
                for (int i = 0; i < kEach; ++i) {
                    if (trail.Append(Sample(p * 100 + i))) {
                        _exit(1);
                    }
                }
                // _exit skips the destructors of objects copied by the fork. Returning instead
                // would let the child's QTemporaryDir delete the folder while the others still
                // write.
                _exit(0);
            }
            QVERIFY(child > 0);
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::vector<std::string> lines = Lines(path);
        const ChainChecker checker = Check(lines);
        QVERIFY(!checker.Broken());
        QCOMPARE(checker.Entries(), std::size_t(kProcesses * kEach));
        const auto last = FromJsonLine(lines.back());
        // 6 processes with 30 entries each make 180. With an unbroken chain and 180 entries, a
        // last seq of 180 shows that no number was lost or given twice.
        QCOMPARE(last->seq, std::optional<long long>(kProcesses * kEach));
    }

    // Only a regular file is the trail: a link in its place is not followed, a FIFO does not
    // block the writer, and the reason says which it was.
    void onlyARegularFileIsWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reasonHas");
        QTest::newRow("symbolic link") << "link"
                                       << "symbolic link";
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("folder") << "dir"
                                << "";
    }

    void onlyARegularFileIsWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, reasonHas);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        const std::string target = dir.path().toStdString() + "/target";
        if (kind == "link") {
            std::ofstream(target) << "";
            QCOMPARE(symlink(target.c_str(), path.c_str()), 0);
        } else if (kind == "fifo") {
            // Nobody reads from this FIFO, so a plain blocking open for writing would hang the
            // test here.
            QCOMPARE(mkfifo(path.c_str(), 0600), 0);
        } else {
            QCOMPARE(mkdir(path.c_str(), 0700), 0);
        }
        AuditTrail trail(path);
        const auto problem = trail.Append(Sample(1));
        QVERIFY(problem.has_value());
        const std::string why = problem->Text();
        QVERIFY2(why.find(reasonHas.toStdString()) != std::string::npos, why.c_str());
        QVERIFY2(why.find(path) != std::string::npos, why.c_str());
        if (kind == "link") {
            // The target still has no lines, so nothing was written through the link before the
            // append was refused.
            QCOMPARE(Lines(target).size(), std::size_t(0));
        }
    }

    void interruptedBegunEntries() {
        std::vector<Entry> entries;
        // Sets seq and begun by hand, as Interrupted works on entries in memory and needs no file.
        const auto add = [&entries](const char* event, long long seq,
                                    std::optional<long long> begun) {
            Entry e = Sample(int(seq));
            e.event = event;
            e.seq = seq;
            e.begun = begun;
            entries.push_back(e);
        };
        add(kEventBegun, 1, {});
        add(kEventBegun, 2, {});  // cut short: nothing names it
        add(kEventDone, 3, 1);
        add(kEventBegun, 4, {});
        add(kEventBegun, 5, {});  // another process's write between begun and done
        add(kEventDone, 6, 5);
        add(kEventDone, 7, 4);
        add(kEventBegun, 8, {});       // the last write, never finished
        entries.push_back(Sample(0));  // an entry of the time before the chain
        // Entry 3 names 1, entry 6 names 5 and entry 7 names 4, which leaves 2 and 8. The match
        // goes by the begun number, not by position: pairing 3 with the begun entry just before it
        // would wrongly close 2 and leave 1 open.
        QCOMPARE(Interrupted(entries),
                 (std::vector<bool>{false, true, false, false, false, false, false, true, false}));
    }
};

QTEST_GUILESS_MAIN(ChainTest)
#include "tst_chain.moc"
