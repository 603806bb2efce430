// The header-set file: what is taken from a file, what is refused and why, and that saving
// round-trips and never leaves a half-written file.

#include <QtTest>

#include "balance/header_set.h"

using namespace ardevo;

Q_DECLARE_METATYPE(ardevo::HeaderSetProblem)

namespace {

QStringList Lines(const HeaderSetLines& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromStdString(line);
    }
    return list;
}

}  // namespace

class TstHeaderSet : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<HeaderSetProblem>("problem");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("lines");
        const auto none = HeaderSetProblem::None;
        QTest::newRow("five rows with newlines") << QByteArray("a\nb\nc\nd\ne\n") << 24 << none << 0
                                                 << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("last row without newline") << QByteArray("a\nb\nc\nd\ne") << 24 << none << 0
                                                  << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("two rows leave three empty")
            << QByteArray("one\ntwo\n") << 24 << none << 0 << QStringList{"one", "two", "", "", ""};
        QTest::newRow("empty file gives five empty lines")
            << QByteArray() << 24 << none << 0 << QStringList{"", "", "", "", ""};
        QTest::newRow("Windows line ends lose their CR")
            << QByteArray("a\r\nb\r\n") << 24 << none << 0 << QStringList{"a", "b", "", "", ""};
        QTest::newRow("byte-order mark goes") << QByteArray("\xEF\xBB\xBFhead\n") << 24 << none << 0
                                              << QStringList{"head", "", "", "", ""};
        QTest::newRow("empty rows in the middle stay")
            << QByteArray("\n\nthree\n") << 24 << none << 0 << QStringList{"", "", "three", "", ""};
        QTest::newRow("blanks are kept as they stand")
            << QByteArray("  x  \n") << 24 << none << 0 << QStringList{"  x  ", "", "", "", ""};
        QTest::newRow("empty rows after the fifth are ignored")
            << QByteArray("a\nb\nc\nd\ne\n\n\r\n\n") << 24 << none << 0
            << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("sixth row with text is refused")
            << QByteArray("a\nb\nc\nd\ne\nf\n") << 24 << HeaderSetProblem::TooManyLines << 6
            << QStringList{"", "", "", "", ""};
        QTest::newRow("text after empty sixth row is refused")
            << QByteArray("a\nb\nc\nd\ne\n\nx") << 24 << HeaderSetProblem::TooManyLines << 6
            << QStringList{"", "", "", "", ""};
        QTest::newRow("24 characters fit a 24 model")
            << QByteArray(24, 'x') << 24 << none << 0
            << QStringList{QString(24, 'x'), "", "", "", ""};
        QTest::newRow("25 characters in row 3 are too long")
            << QByteArray("a\nb\n" + QByteArray(25, 'x')) << 24 << HeaderSetProblem::LineTooLong
            << 3 << QStringList{"", "", "", "", ""};
        QTest::newRow("umlauts count as one character each")
            << QString::fromUtf8("ÄÖÜäöüß€ÄÖÜäöüß€ÄÖÜäöüß€").toUtf8() << 24 << none << 0
            << QStringList{QString::fromUtf8("ÄÖÜäöüß€ÄÖÜäöüß€ÄÖÜäöüß€"), "", "", "", ""};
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
        if (read.ok()) {
            QCOMPARE(Lines(read.lines), lines);
        }
    }

    void tooLongNamesTheLength() {
        const HeaderSetRead read = ParseHeaderSet("ok\n" + std::string(27, 'z') + "\n", 26);
        QCOMPARE(read.problem, HeaderSetProblem::LineTooLong);
        QCOMPARE(read.line, 2);
        QCOMPARE(read.length, 27);
    }

    void tooManyCountsTheRows() {
        const HeaderSetRead read = ParseHeaderSet("1\n2\n3\n4\n5\n6\n7\n\n", 24);
        QCOMPARE(read.problem, HeaderSetProblem::TooManyLines);
        QCOMPARE(read.rows, 7);
    }

    void formatIsFiveRows() {
        const HeaderSetLines lines{"Lab 4", "", "Größe", "", "end"};
        QCOMPARE(QByteArray::fromStdString(FormatHeaderSet(lines)),
                 QString::fromUtf8("Lab 4\n\nGröße\n\nend\n").toUtf8());
    }

    void saveThenOpenRoundTrips() {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QString::fromUtf8("Kopf ä.txt")).toStdString();
        const HeaderSetLines lines{"  one", "", "drei € ß", "", "five  "};
        QCOMPARE(WriteHeaderSet(path, lines), HeaderSetProblem::None);
        const HeaderSetRead read = ReadHeaderSet(path, 24);
        QVERIFY(read.ok());
        QCOMPARE(Lines(read.lines), Lines(lines));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QString::fromUtf8("Kopf ä.txt")});
    }

    void saveReplacesAnOlderFile() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"old", "old", "old", "old", "old"}), HeaderSetProblem::None);
        QCOMPARE(WriteHeaderSet(path, {"new", "", "", "", ""}), HeaderSetProblem::None);
        QCOMPARE(Lines(ReadHeaderSet(path, 0).lines), (QStringList{"new", "", "", "", ""}));
    }

    void saveIntoMissingFolderFailsAndLeavesNothing() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("gone/h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"a", "", "", "", ""}), HeaderSetProblem::NotWritten);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    void saveOverAFolderFailsAndKeepsIt() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        const std::string path = dir.filePath("taken").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"a", "", "", "", ""}), HeaderSetProblem::NotWritten);
        QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    void openingWhatIsNoFileIsUnreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "missing.txt";
        QTest::newRow("a folder") << ".";
    }
    void openingWhatIsNoFileIsUnreadable() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const HeaderSetRead read = ReadHeaderSet(dir.filePath(name).toStdString(), 24);
        QCOMPARE(read.problem, HeaderSetProblem::Unreadable);
    }
};

QTEST_GUILESS_MAIN(TstHeaderSet)
#include "tst_header_set.moc"
