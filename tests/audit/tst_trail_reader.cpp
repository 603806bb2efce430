// The trail read without holding it: forwards and from the end give the same lines, whatever
// the blocks cut; a torn last line, blank lines, CR LF and a line too long for any entry; a
// trail that grows while it is read from the end; and what is refused in the trail's place.

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "audit/trail_reader.h"

using namespace ardevo::audit;

namespace {

// An owned copy of a TrailLine, so that lines can be kept while the reader moves on and whole runs
// can be compared at once. The offset is that of the line's first byte in the file.
struct Seen {
    std::string text;
    std::uint64_t offset = 0;
    bool tooLong = false;
    bool operator==(const Seen&) const = default;
};

void Write(const std::string& path, const std::string& bytes, bool append = false) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << bytes;
}

// Gives null for every result but Opened and drops the reason; the tests that care about the
// result call OpenTrailSource themselves.
std::unique_ptr<TrailSource> Open(const std::string& path) {
    TrailOpen result{};
    std::string why;
    auto source = OpenTrailSource(path, result, why);
    return result == TrailOpen::Opened ? std::move(source) : nullptr;
}

// The lines as a plain split sees them, oldest first.
std::vector<Seen> Split(const std::string& bytes) {
    std::vector<Seen> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A last piece without a line feed still counts as a line, but a final line feed adds no
        // empty one after it. "one\ntwo" gives "one" at 0 and "two" at 4.
        std::size_t end = bytes.find('\n', at);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        end = end == std::string::npos ? bytes.size() : end;
        std::string text = bytes.substr(at, end - at);
        // The length is measured before the CR is taken off, so a line of kMaxTrailLine characters
        // plus a CR is already too long.
        const bool tooLong = text.size() > kMaxTrailLine;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // A line that is too long keeps its place and its flag but not its text, and the readers
        // must report it the same way.
        out.push_back({tooLong ? std::string() : text, at, tooLong});
        at = next;
    }
    return out;
}

std::vector<Seen> Forwards(TrailSource& source) {
    std::vector<Seen> out;
    TrailForward reader(source);
    TrailLine line;
    while (reader.Next(line)) {
        out.push_back({std::string(line.text), line.offset, line.tooLong});
    }
    return out;
}

// Starts at the byte offset `end` and gives the newest line first, so callers reverse one side
// before comparing with Split.
std::vector<Seen> Backwards(TrailSource& source, std::uint64_t end) {
    std::vector<Seen> out;
    TrailBackward reader(source, end);
    TrailLine line;
    while (reader.Next(line)) {
        out.push_back({std::string(line.text), line.offset, line.tooLong});
    }
    return out;
}

// The number at the start makes each line different, so a line that is skipped, repeated or joined
// wrongly at a block's edge shows in the comparison.
std::string Lines(int count, std::size_t width) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += std::to_string(i) + std::string(width, 'a' + char(i % 26)) + "\n";
    }
    return out;
}

}  // namespace

class TstTrailReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder is shared by all tests and rows of this class, so a name used twice meets the
    // earlier file. Write replaces such a file, but mkfifo, mkdir and symlink would fail on it.
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

private slots:
    void bothWaysReadTheSameLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line") << QByteArray("{\"a\":1}\n");
        QTest::newRow("no final line feed") << QByteArray("one\ntwo");
        QTest::newRow("torn last line") << QByteArray("{\"a\":1}\n{\"a\":2}\n{\"time\":\"20");
        // Blank lines are lines too: this gives six, at offsets 0, 1, 2, 7, 9 and 13, and the CR
        // counts in the offsets though not in the text.
        QTest::newRow("blank lines and CR LF") << QByteArray("\n\none\r\n\r\ntwo\n\n");
        QTest::newRow("only a line feed") << QByteArray("\n");
        const std::string many = Lines(5000, 300);  // some 1.5 MB: lines cross every block
        QTest::newRow("many blocks") << QByteArray(many.data(), qsizetype(many.size()));
        // One character over the limit. The lines around it must still come out whole and at their
        // right offsets, from either side.
        const std::string tooLong = "before\n" + std::string(kMaxTrailLine + 1, 'x') + "\nafter\n";
        QTest::newRow("a line too long") << QByteArray(tooLong.data(), qsizetype(tooLong.size()));
        // Exactly at the limit, so the text must be returned. Together with the row before, this
        // pins the limit to the character.
        const std::string justFits = "a\n" + std::string(kMaxTrailLine, 'y') + "\nb";
        QTest::newRow("a line just short enough")
            << QByteArray(justFits.data(), qsizetype(justFits.size()));
        // The long run has no line feed, so reading from the end begins inside a line that is too
        // long and must go back more than three times the limit to find its start.
        const std::string endless = "first\n" + std::string(3 * kMaxTrailLine + 17, '\0');
        // The size is passed because the bytes are NUL; without it QByteArray would stop at the
        // first of them.
        QTest::newRow("no line feed for long")
            << QByteArray(endless.data(), qsizetype(endless.size()));
        // Read from the end, this line has no line feed before it, so its start is the start of
        // the file.
        const std::string first = std::string(kMaxTrailLine + 5, 'z') + "\nlast\n";
        QTest::newRow("first line too long") << QByteArray(first.data(), qsizetype(first.size()));
    }
    void bothWaysReadTheSameLines() {
        QFETCH(QByteArray, bytes);
        const std::string text(bytes.constData(), std::size_t(bytes.size()));
        const std::string path = Path("both.jsonl");
        Write(path, text);
        auto source = Open(path);
        QVERIFY(source);
        const std::vector<Seen> expected = Split(text);
        QCOMPARE(Forwards(*source), expected);
        std::vector<Seen> back = Backwards(*source, source->Size());
        std::reverse(back.begin(), back.end());
        // Offsets and flags are compared along with the text, so the backward reader must count
        // places from the start of the file.
        QCOMPARE(back, expected);
    }

    // Entries appended after the reading from the end began are not mixed into it, and the
    // lines already read keep their places.
    void readingFromTheEndKeepsToWhatWasThere() {
        const std::string path = Path("grows.jsonl");
        const std::string old = Lines(3000, 200);
        Write(path, old);
        auto source = Open(path);
        QVERIFY(source);
        TrailBackward reader(*source, source->Size());
        std::vector<Seen> seen;
        TrailLine line;
        // Ten lines are read before the file grows, so the append happens while the reader is
        // midway. The count is tested first, so an eleventh line is not read and lost.
        for (int i = 0; i < 10 && reader.Next(line); ++i) {
            seen.push_back({std::string(line.text), line.offset, line.tooLong});
        }
        Write(path, Lines(500, 100), true);
        while (reader.Next(line)) {
            seen.push_back({std::string(line.text), line.offset, line.tooLong});
        }
        std::vector<Seen> expected = Split(old);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(seen, expected);
        // The source does report the new size. What keeps the new lines out is the end handed to
        // the reader when it was made.
        QVERIFY(source->Size() > old.size());
    }

    void entryAtReadsOneLine() {
        const std::string path = Path("at.jsonl");
        Entry e;
        e.time = "2026-12-22T06:38:27.123Z";
        e.port = "COM3";
        e.model = "MYD";
        e.after = HeaderLines{"Lab", "", "", "", ""};
        e.ok = true;
        const std::string line = ToJsonLine(e);
        Write(path, "not an entry\n" + line);
        auto source = Open(path);
        QVERIFY(source);
        // "not an entry" and its line feed take 13 bytes, so the entry starts at offset 13.
        const auto found = EntryAt(*source, 13);
        QVERIFY(found.has_value());
        QCOMPARE(found->port, std::string("COM3"));
        QCOMPARE(found->after[0], std::string("Lab"));
        // A line that does not parse as an entry gives nothing, and so does an offset at the end
        // of the file, where no line starts.
        QVERIFY(!EntryAt(*source, 0).has_value());
        QVERIFY(!EntryAt(*source, 13 + line.size()).has_value());  // the end
    }

    // Nothing but a regular file is read: a FIFO would block, a device never ends, a link
    // points anywhere.
    void onlyARegularFileIsRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        // The results travel as int, so TrailOpen needs no meta type declaration.
        QTest::newRow("absent") << "absent" << int(TrailOpen::Absent);
        QTest::newRow("fifo") << "fifo" << int(TrailOpen::NotRegular);
        QTest::newRow("folder") << "folder" << int(TrailOpen::NotRegular);
        QTest::newRow("link to a file") << "link" << int(TrailOpen::NotRegular);
        QTest::newRow("link to /dev/zero") << "zero" << int(TrailOpen::NotRegular);
        QTest::newRow("regular") << "file" << int(TrailOpen::Opened);
    }
    void onlyARegularFileIsRead() {
        QFETCH(QString, kind);
        QFETCH(int, result);
        // Each kind gets a name of its own in the shared folder. For "absent" no branch below
        // creates anything, so the path stays free.
        const std::string path = Path(("t-" + kind).toUtf8().constData());
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else if (kind == "folder") {
            QCOMPARE(::mkdir(path.c_str(), 0700), 0);
        } else if (kind == "link") {
            Write(path + ".target", "{}\n");
            QCOMPARE(::symlink((path + ".target").c_str(), path.c_str()), 0);
        } else if (kind == "zero") {
            // The link is refused as such. Were it followed, reading would go on without end, as
            // /dev/zero never runs out.
            QCOMPARE(::symlink("/dev/zero", path.c_str()), 0);
        } else if (kind == "file") {
            Write(path, "{}\n");
        }
        TrailOpen got{};
        std::string why;
        const auto source = OpenTrailSource(path, got, why);
        QCOMPARE(int(got), result);
        // A source is returned exactly when the result is Opened, so callers may test either one.
        QCOMPARE(source != nullptr, result == int(TrailOpen::Opened));
    }
};

QTEST_GUILESS_MAIN(TstTrailReader)
#include "tst_trail_reader.moc"
