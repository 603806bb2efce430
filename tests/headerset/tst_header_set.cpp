// The header-set file: what is taken from a file, what is refused and why, and that saving
// round-trips and never leaves a half-written file.

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "balance/header_set.h"

using namespace ardevo;

// Drives the header-set parser, formatter, writer and reader with tables of cases and with single
// checks. The parsing cases work on bytes in memory; those that save or open make their own
// temporary folder, so no state passes from one test to the next and their order is free. A slot
// ending in _data fills rows, and the slot of the same name without that ending fetches them by
// column name, once per row. Saved files are mostly compared as raw bytes, which shows line ends
// and byte-order marks that a parsed comparison would hide. The metatype declaration is what lets
// HeaderSetProblem be a column type.
Q_DECLARE_METATYPE(ardevo::HeaderSetProblem)

namespace {

// Converts to a type for which QCOMPARE reports the first differing entry. The strings are taken
// as UTF-8, so umlauts compare as characters.
QStringList Lines(const HeaderSetLines& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromStdString(line);
    }
    return list;
}

// The check macros return only from this helper: a failure marks the test as failed, but the
// caller carries on. The file is closed on return, so the bytes are on disk before the path is
// used again. Without the Text flag no line end is translated.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// never compares equal to an empty one.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, except those
// ending in _data, which supply rows. A renamed test therefore needs its _data slot renamed with
// it.
class TstHeaderSet : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<HeaderSetProblem>("problem");
        // Counted from 1; 0 means that no single row is to blame.
        QTest::addColumn<int>("line");
        // Compared only when the read succeeds, so the lists in refused rows are mere
        // placeholders.
        QTest::addColumn<QStringList>("lines");
        const auto none = HeaderSetProblem::None;
        QTest::newRow("five rows with newlines") << QByteArray("a\nb\nc\nd\ne\n") << 24 << none << 0
                                                 << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("last row without newline") << QByteArray("a\nb\nc\nd\ne") << 24 << none << 0
                                                  << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("two rows leave three empty")
            << QByteArray("one\ntwo\n") << 24 << none << 0 << QStringList{"one", "two", "", "", ""};
        // What a failed "ardevo-cli get > file" leaves is no header of five empty lines.
        QTest::newRow("empty file is refused")
            << QByteArray() << 24 << HeaderSetProblem::Empty << 0 << QStringList{};
        // The mark is not content: these three bytes are refused just like a file of none.
        QTest::newRow("a byte-order mark alone is empty")
            << QByteArray("\xEF\xBB\xBF") << 24 << HeaderSetProblem::Empty << 0 << QStringList{};
        // The counterpart to the empty file: five line feeds do state five rows, so this is a
        // valid way to blank a header.
        QTest::newRow("five empty rows are five empty lines")
            << QByteArray("\n\n\n\n\n") << 24 << none << 0 << QStringList{"", "", "", "", ""};
        QTest::newRow("Windows line ends lose their CR")
            << QByteArray("a\r\nb\r\n") << 24 << none << 0 << QStringList{"a", "b", "", "", ""};
        QTest::newRow("byte-order mark goes") << QByteArray("\xEF\xBB\xBFhead\n") << 24 << none << 0
                                              << QStringList{"head", "", "", "", ""};
        QTest::newRow("empty rows in the middle stay")
            << QByteArray("\n\nthree\n") << 24 << none << 0 << QStringList{"", "", "three", "", ""};
        QTest::newRow("blanks are kept as they stand")
            << QByteArray("  x  \n") << 24 << none << 0 << QStringList{"  x  ", "", "", "", ""};
        // Rows six to eight are empty, the seventh only once its CR is taken off. They must not
        // count as surplus lines.
        QTest::newRow("empty rows after the fifth are ignored")
            << QByteArray("a\nb\nc\nd\ne\n\n\r\n\n") << 24 << none << 0
            << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("sixth row with text is refused")
            << QByteArray("a\nb\nc\nd\ne\nf\n") << 24 << HeaderSetProblem::TooManyLines << 6
            << QStringList{"", "", "", "", ""};
        // The text stands in row 7, yet 6 is expected: the place reported is the first row too
        // many, not the one with the text.
        QTest::newRow("text after empty sixth row is refused")
            << QByteArray("a\nb\nc\nd\ne\n\nx") << 24 << HeaderSetProblem::TooManyLines << 6
            << QStringList{"", "", "", "", ""};
        // The limit is inclusive, and a file without any line feed is still one row.
        QTest::newRow("24 characters fit a 24 model")
            << QByteArray(24, 'x') << 24 << none << 0
            << QStringList{QString(24, 'x'), "", "", "", ""};
        QTest::newRow("25 characters in row 3 are too long")
            << QByteArray("a\nb\n" + QByteArray(25, 'x')) << 24 << HeaderSetProblem::LineTooLong
            << 3 << QStringList{"", "", "", "", ""};
        // Eight characters three times make 24, but they take 51 bytes in UTF-8 (17 per group). A
        // limit that counted bytes would refuse this line.
        QTest::newRow("umlauts count as one character each")
            << QString::fromUtf8("ÄÖÜäöüß€ÄÖÜäöüß€ÄÖÜäöüß€").toUtf8() << 24 << none << 0
            << QStringList{QString::fromUtf8("ÄÖÜäöüß€ÄÖÜäöüß€ÄÖÜäöüß€"), "", "", "", ""};
        // A limit of 0 turns the length check off.
        QTest::newRow("no limit takes any length")
            << QByteArray(300, 'y') << 0 << none << 0
            << QStringList{QString(300, 'y'), "", "", "", ""};
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(int, maxLength);
        QFETCH(HeaderSetProblem, problem);
        QFETCH(int, line);
        QFETCH(QStringList, lines);
        const HeaderSetRead read = ParseHeaderSet(text.toStdString(), maxLength);
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.line, line);
        // After a refusal only the problem and the row number are part of what is checked here.
        if (read.ok()) {
            QCOMPARE(Lines(read.lines), lines);
        }
    }

    // The reported length is the line's own, 27, not the limit of 26 or the excess of 1, and the
    // row is the second although the first one fits.
    void tooLongNamesTheLength() {
        const HeaderSetRead read = ParseHeaderSet("ok\n" + std::string(27, 'z') + "\n", 26);
        QCOMPARE(read.problem, HeaderSetProblem::LineTooLong);
        QCOMPARE(read.line, 2);
        QCOMPARE(read.length, 27);
    }

    // The text ends in an empty eighth row, but 7 is expected: the count runs to the last row with
    // text and leaves out empty ones behind it.
    void tooManyCountsTheRows() {
        const HeaderSetRead read = ParseHeaderSet("1\n2\n3\n4\n5\n6\n7\n\n", 24);
        QCOMPARE(read.problem, HeaderSetProblem::TooManyLines);
        QCOMPARE(read.rows, 7);
    }

    // Empty lines keep their place and the last line gets a line feed too, so the output has five
    // rows whatever the lines hold. Without a form argument there is no byte-order mark.
    void formatIsFiveRows() {
        const HeaderSetLines lines{"Lab 4", "", "Größe", "", "end"};
        QCOMPARE(QByteArray::fromStdString(FormatHeaderSet(lines)),
                 QString::fromUtf8("Lab 4\n\nGröße\n\nend\n").toUtf8());
    }

    // Both forms of a saved file, and each reads back as it was written.
    void formatsAndReadsBothForms_data() {
        // The form travels as an int because only HeaderSetProblem is declared as a metatype here;
        // the test casts it back.
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("bytes");
        // The literal is split before the "e" because a hex escape takes in every hex digit that
        // follows: \x9Fe would be read as one value too large for a char.
        QTest::newRow("LF") << int(HeaderSetForm::Lf)
                            << QByteArray(
                                   "Lab 4\n\nGr\xC3\xB6\xC3\x9F"
                                   "e\n\nend\n");
        QTest::newRow("Windows: mark, CR LF") << int(HeaderSetForm::CrLfAndBom)
                                              << QByteArray(
                                                     "\xEF\xBB\xBFLab 4\r\n\r\nGr\xC3\xB6\xC3\x9F"
                                                     "e\r\n\r\nend\r\n");
    }
    void formatsAndReadsBothForms() {
        QFETCH(int, form);
        QFETCH(QByteArray, bytes);
        const HeaderSetLines lines{"Lab 4", "", "Größe", "", "end"};
        QTemporaryDir dir;
        const std::string path = dir.filePath("h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, lines, HeaderSetForm(form)), HeaderSetProblem::None);
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // The reader is not told which form was written, so it has to give the same lines from
        // either one by the bytes alone.
        const HeaderSetRead read = ReadHeaderSet(path, 24);
        QVERIFY(read.ok());
        QCOMPARE(Lines(read.lines), Lines(lines));
    }

    void saveThenOpenRoundTrips() {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QString::fromUtf8("Kopf ä.txt")).toStdString();
        // Leading and trailing blanks must survive the file, as must characters of two and three
        // bytes. The file name has an umlaut to cover the path as well.
        const HeaderSetLines lines{"  one", "", "drei € ß", "", "five  "};
        QCOMPARE(WriteHeaderSet(path, lines), HeaderSetProblem::None);
        const HeaderSetRead read = ReadHeaderSet(path, 24);
        QVERIFY(read.ok());
        QCOMPARE(Lines(read.lines), Lines(lines));
        // The saved file must be the only one listed; a temporary file left under a visible name
        // would be a second entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QString::fromUtf8("Kopf ä.txt")});
    }

    void saveReplacesAnOlderFile() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"old", "old", "old", "old", "old"}), HeaderSetProblem::None);
        // The new content is shorter, 8 bytes against 20. Were the old file overwritten without
        // being cut, "old" rows would remain behind the fifth line and the read would be refused.
        QCOMPARE(WriteHeaderSet(path, {"new", "", "", "", ""}), HeaderSetProblem::None);
        QCOMPARE(Lines(ReadHeaderSet(path, 0).lines), (QStringList{"new", "", "", "", ""}));
    }

    // The writer does not get to save by way of a folder that is missing: the call reports
    // NotWritten, and no file may turn up in the folder above.
    void saveIntoMissingFolderFailsAndLeavesNothing() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("gone/h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"a", "", "", "", ""}), HeaderSetProblem::NotWritten);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    // The target path is itself a folder, which must neither be replaced nor leave a stray file
    // beside it.
    void saveOverAFolderFailsAndKeepsIt() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        const std::string path = dir.filePath("taken").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"a", "", "", "", ""}), HeaderSetProblem::NotWritten);
        QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    // What a save may meet at the target's path, planted or the user's own.
    void savingKeepsWhatStandsAroundTheTarget() {
        QTemporaryDir dir;
        const QString victim = dir.filePath("victim.txt");
        WriteBytes(victim, "precious\n");
        // A fixed temporary name would be written through this link.
        QVERIFY(QFile::link(victim, dir.filePath("lab.txt.part")));
        const std::string path = dir.filePath("lab.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"new", "", "", "", ""}), HeaderSetProblem::None);
        QCOMPARE(Bytes(victim), QByteArray("precious\n"));
        QCOMPARE(Bytes(dir.filePath("lab.txt")), QByteArray("new\n\n\n\n\n"));
        QVERIFY(QFileInfo(dir.filePath("lab.txt.part")).isSymLink());
        // Three entries are the victim, the planted link and the saved file. Hidden and System
        // widen the listing to dot files and broken links, so a leftover of those kinds would
        // raise the count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
    }

    // 0600 is tighter than a newly created file usually gets, and 0664 has a group write bit that
    // a common umask of 022 removes. Creation defaults alone would therefore not yield all three
    // modes.
    void savingKeepsTheTargetsPermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("private 0600") << 0600;
        QTest::newRow("group 0640") << 0640;
        QTest::newRow("shared 0664") << 0664;
    }
    void savingKeepsTheTargetsPermissions() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("h.txt");
        WriteBytes(path, "old\n");
        // chmod is not subject to the umask, so the old file has exactly the mode of the row.
        QCOMPARE(chmod(path.toUtf8().constData(), static_cast<mode_t>(mode)), 0);
        QCOMPARE(WriteHeaderSet(path.toStdString(), {"new", "", "", "", ""}),
                 HeaderSetProblem::None);
        QCOMPARE(Bytes(path), QByteArray("new\n\n\n\n\n"));
        // The keyword struct is required because the function stat hides the type of the same
        // name.
        struct stat st {};
        QCOMPARE(stat(path.toUtf8().constData(), &st), 0);
        // The mask drops the file type: a regular file with 0100640 becomes 0640.
        QCOMPARE(static_cast<int>(st.st_mode & 07777), mode);
    }

    // Replacing a file by renaming needs write permission on the folder, not on the file, so a
    // rename alone would get past mode 0444. The refusal has its own result, ReadOnly, and must
    // leave the content alone and no temporary file, hidden ones included.
    void savingOverAReadOnlyFileIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("h.txt");
        WriteBytes(path, "kept\n");
        QCOMPARE(chmod(path.toUtf8().constData(), 0444), 0);
        QCOMPARE(WriteHeaderSet(path.toStdString(), {"new", "", "", "", ""}),
                 HeaderSetProblem::ReadOnly);
        QCOMPARE(Bytes(path), QByteArray("kept\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // As editors do: the link stays a link and the file it names gets the lines, even when
    // that file does not exist yet.
    void savingThroughASymlinkWritesTheFileItNames_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to an existing file") << true;
        QTest::newRow("dangling") << false;
    }
    void savingThroughASymlinkWritesTheFileItNames() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sets"));
        const QString real = dir.filePath("sets/real.txt");
        if (targetExists) {
            WriteBytes(real, "old\n");
        }
        // The link's text is relative and resolves from the folder the link is in, not from the
        // working directory. A writer that follows it by hand has to join the two.
        QCOMPARE(symlink("sets/real.txt", dir.filePath("lab.txt").toUtf8().constData()), 0);
        QCOMPARE(WriteHeaderSet(dir.filePath("lab.txt").toStdString(), {"new", "", "", "", ""}),
                 HeaderSetProblem::None);
        QVERIFY(QFileInfo(dir.filePath("lab.txt")).isSymLink());
        QCOMPARE(Bytes(real), QByteArray("new\n\n\n\n\n"));
        // The one file in the folder is the target itself, so nothing temporary stays beside it.
        QCOMPARE(QDir(dir.filePath("sets")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // The one reader refuses at once what is no regular file, and caps what it reads.
    void openingWhatCannotBeAHeaderSet_data() {
        // Either a keyword for a file the test builds or, for the device, the path to open as it
        // stands.
        QTest::addColumn<QString>("what");
        QTest::addColumn<HeaderSetProblem>("problem");
        QTest::newRow("endless device") << "/dev/zero" << HeaderSetProblem::NotAFile;
        QTest::newRow("FIFO nobody writes to") << "fifo" << HeaderSetProblem::NotAFile;
        QTest::newRow("one byte over 64 KiB") << "large" << HeaderSetProblem::TooLarge;
        // Exactly 65536 bytes are still accepted, and the surplus rows are all empty, so no other
        // refusal applies. The "large" case differs by one more line feed, which leaves size as
        // the only reason to refuse it.
        QTest::newRow("64 KiB of empty rows") << "full" << HeaderSetProblem::None;
    }
    void openingWhatCannotBeAHeaderSet() {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString path = dir.filePath("h.txt");
        if (what == "fifo") {
            QCOMPARE(mkfifo(path.toUtf8().constData(), 0600), 0);
        } else if (what == "large" || what == "full") {
            WriteBytes(path, QByteArray(64 * 1024 + (what == "large" ? 1 : 0), '\n'));
        } else {
            path = what;
        }
        alarm(20);  // a blocking open or an endless read ends the test here
        const HeaderSetRead read = ReadHeaderSet(path.toStdString(), 24);
        // Cancels the pending signal, which would otherwise end the process during a later test.
        alarm(0);
        QTEST(read.problem, "problem");
    }

    void openingWhatIsNoFileIsUnreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "missing.txt";
        // The name "." leads to the temporary folder itself. A folder counts as Unreadable, unlike
        // the device and the FIFO, which are NotAFile.
        QTest::newRow("a folder") << ".";
    }
    void openingWhatIsNoFileIsUnreadable() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const HeaderSetRead read = ReadHeaderSet(dir.filePath(name).toStdString(), 24);
        QCOMPARE(read.problem, HeaderSetProblem::Unreadable);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// it because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstHeaderSet)
#include "tst_header_set.moc"
