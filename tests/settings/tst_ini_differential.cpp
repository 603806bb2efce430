// The settings file against QSettings itself: the same starting file and the same writes must
// leave the same bytes on disk, and every key QSettings finds must read to the same string (or
// to none where QSettings' value is no string), so that older versions, which kept the file
// with QSettings, and this one can share it.

#include <QSettings>
#include <QtTest>

#include <random>

#include "settings/ini/file_profile.h"

namespace {

// One text to store. QtWrite joins section and entry with a slash into one QSettings key, while
// the store takes them apart, so the same item must reach the same place by both routes.
struct Write {
    QString section, entry, value;
};
using Writes = QList<Write>;

// A file that cannot be opened reads as "<missing>", so a lost file never compares equal to an
// empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(content);
    }
}

// What the profile of the older versions read, asking for "section/entry": a value QSettings
// can give as a string.
std::optional<std::string> QtRead(QSettings& s, const QString& key) {
    // A key outside any section comes without a slash; "top" is asked for as "/top", which is what
    // an empty section and the entry "top" join to.
    const QVariant v = s.value(key.contains('/') ? key : "/" + key);
    // canConvert judges the type, not the content: a rectangle gives none, but the list from `l=a,
    // b` passes and then reads as an empty text, since toString takes only a list of exactly one.
    if (!v.isValid() || !v.canConvert<QString>()) {
        return std::nullopt;
    }
    return v.toString().toStdString();
}

std::optional<std::string> StoreRead(ardevo::Profile& p, const QString& key) {
    // Only the first slash splits: "x/y/z" asks for section "x" and entry "y/z", even where the
    // file says [x\y] and z. Without a slash the section is empty.
    const qsizetype slash = key.indexOf('/');
    const auto value =
        slash < 0 ? p.ReadValue("", key.toStdString())
                  : p.ReadValue(key.left(slash).toStdString(), key.mid(slash + 1).toStdString());
    // std::get throws when the value holds another type, so the store has to give file values as
    // strings here.
    return value ? std::optional<std::string>(std::get<std::string>(*value)) : std::nullopt;
}

// The quotes tell an empty text from no value at all.
QString Show(const std::optional<std::string>& v) {
    return v ? "\"" + QString::fromStdString(*v) + "\"" : QString("none");
}

// Every key of the file read both ways; the first difference, or an empty text.
QString CompareReads(const QString& path) {
    QSettings qt(path, QSettings::NativeFormat);
    auto store = ardevo::FileProfile::AtPath(path.toStdString());
    // The keys come from QSettings alone, so a key that only the store finds does not show up
    // here.
    for (const QString& key : qt.allKeys()) {
        const auto a = QtRead(qt, key);
        const auto b = StoreRead(*store, key);
        if (a != b) {
            // All three texts go in with one arg call, because a key or value may itself contain
            // something like %1, which a later arg call would replace.
            return QString("key %1: QSettings %2, store %3").arg(key, Show(a), Show(b));
        }
    }
    return {};
}

// The older profile's write: skipped when the value is there already, else set and synced.
void QtWrite(QSettings& s, const Write& w) {
    const QString key = w.section + "/" + w.entry;
    const QVariant current = s.value(key);
    // The type is checked because a list of two also converts to an empty text; by text alone,
    // writing "" over `a, b` would be skipped.
    if (current.isValid() && current.typeId() == QMetaType::QString &&
        current.toString() == w.value) {
        return;
    }
    s.setValue(key, w.value);
    // Saves after each write instead of once at the end, to match the store, whose writes are on
    // disk when they return.
    s.sync();
}

}  // namespace

class IniDifferentialTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counted up before use, so cases get the folders c1, c2 and so on, and none meets files, or
    // QSettings' cached view of a path, from an earlier case.
    int m_case = 0;

    // Runs one case; an empty text when both sides agree.
    QString Differ(const QByteArray& start, const Writes& writes) {
        const QString base = m_dir.filePath(QString("c%1").arg(++m_case));
        QDir().mkpath(base);
        const QString qtPath = base + "/qt.conf", storePath = base + "/store.conf";
        // The starting file is compared on a third copy, so the two files to be written have not
        // been opened by either side before the writes begin.
        const QString readPath = base + "/read.conf";
        Put(qtPath, start);
        Put(storePath, start);
        Put(readPath, start);
        QString problem = CompareReads(readPath);
        if (!problem.isEmpty()) {
            return "reading the starting file: " + problem;
        }
        {
            // Both writers live only in this block; they are gone, with anything QSettings still
            // had to save, before the bytes are compared.
            QSettings qt(qtPath, QSettings::NativeFormat);
            auto store = ardevo::FileProfile::AtPath(storePath.toStdString());
            for (const Write& w : writes) {
                QtWrite(qt, w);
                // The store must also report success for a value that is already there, as such
                // writes are among the cases.
                if (!store->WriteProfileString(w.section.toStdString(), w.entry.toStdString(),
                                               w.value.toStdString())) {
                    return "the store refused a write";
                }
            }
        }
        const QByteArray expected = ReadAll(qtPath), actual = ReadAll(storePath);
        if (expected != actual) {
            // Blanks, line feeds, brackets and equals signs stay readable; other special bytes are
            // spelled out, a carriage return as %0D.
            return "written bytes differ:\nQSettings: " +
                   QString::fromLatin1(expected.toPercentEncoding(" =[]\n")) +
                   "\nstore:     " + QString::fromLatin1(actual.toPercentEncoding(" =[]\n"));
        }
        // The bytes are equal by now, so reading one of the two files covers both.
        problem = CompareReads(storePath);
        return problem.isEmpty() ? problem : "reading the written file: " + problem;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sameAsQSettings_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<Writes>("writes");
        const Writes one = {{"Balance", "BalanceModel", "MYD"}};
        QTest::newRow("new file") << QByteArray()
                                  << Writes{{"COMSettings", "Baudrate", "9600"},
                                            {"Balance", "BalanceModel", "MYD"},
                                            {"Locale", "LanguageID", "1031"}};
        QTest::newRow("sections sorted, keys sorted") << QByteArray("[Zed]\nz=1\nb=2\n\n[A]\nq=1\n")
                                                      << Writes{{"M", "k", "v"}, {"A", "a", "x"}};
        // The stored value is OLD, so this write does save the file; in "unchanged value writes
        // nothing" the same write finds MYD and the comment line has to survive.
        QTest::newRow("comments and stray lines go")
            << QByteArray("; mine\n# also mine\n[Balance]\nBalanceModel=OLD ; was\nstray\n") << one;
        QTest::newRow("keys before any section and General")
            << QByteArray("top=1\n[General]\ng=2\n[%General]\nh=3\n[general]\ni=4\n") << one;
        // k%41%U00E9 is the key kAé, and dir\sub is dir/sub. The port name starts with a slash, so
        // the joined key has two in a row, which QSettings reduces to one.
        QTest::newRow("escaped keys and sections")
            << QByteArray("[a%20b]\nk%41%U00E9=1\ndir\\sub=2\n[x\\y]\nz=3\n")
            << Writes{{"a b", "c d", "1"}, {"Ports", "/dev/ttyUSB0", "COM3"}};
        // \x41 and \101 are both the letter A, in hex and octal; the line ending in a backslash
        // goes on, giving abcd.
        QTest::newRow("quotes, escapes, continuation")
            << QByteArray("[S]\nq=\" a \"\ne=a\\tb\\n\\x41\\101\\\\\nc=ab\\\ncd\nn=\"x\ny\"\n")
            << Writes{{"S", "w", "tab\tnl\nnul\0x"}, {"S", "s", " sp "}};
        // @Rect(1 2 3 4) is a rectangle and reads as none, while @Rect(1 2) lacks two numbers and
        // stays text; @@at reads as @at.
        QTest::newRow("lists, at signs and byte arrays")
            << QByteArray(
                   "[S]\nl=a, b\nm=@x, y\nb=@ByteArray(\xC3\xA9z)\nr=@Rect(1 2 3 4)\n"
                   "r2=@Rect(1 2)\ni=@Invalid()\na=@@at\ns=@String(x)\n")
            << Writes{{"S", "t", "@lead"}, {"S", "u", "a,b;c=d"}};
        QTest::newRow("CRLF, BOM, blanks, duplicates")
            << QByteArray("\xEF\xBB\xBF[S]\r\n k = v \r\nk=w\r\n[T]\r\nx=1\r\n[S]\r\ny=2\r\n")
            << Writes{{"T", "x", "1"}, {"S", "k", "w2"}};
        QTest::newRow("unchanged value writes nothing")
            << QByteArray("[Balance]\nBalanceModel=MYD\n;kept\n") << one;
        QTest::newRow("umlauts and symbols")
            << QByteArray("[Größe]\nÄ=ü\n")
            << Writes{{"Größe", "Ä", "ö€\xF0\x9F\x98\x80"}, {"\xF0\x9F\x98\x80", "k", "v"}};
    }
    void sameAsQSettings() {
        QFETCH(QByteArray, start);
        QFETCH(Writes, writes);
        const QString problem = Differ(start, writes);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Files and writes drawn from characters each of which means something to the format.
    void randomFilesAndWrites() {
        // The fixed seed repeats the same cases on each run of a build. Adding a part or a draw
        // changes the cases that follow.
        std::mt19937 random(20261226);
        // Parts join into new meanings: "%4" and "1" make the whole escape %41, while "%4" before
        // "Z" is a broken one.
        const QStringList nameParts = {"a",  "B", "%", "%4", "1",       "%U",       "\\",
                                       "/",  " ", "é", "g",  "general", "%General", "=",
                                       "\"", ";", "@", "€",  "\t",      "Z"};
        const QStringList valueParts = {"a",
                                        " ",
                                        "\"",
                                        ",",
                                        ";",
                                        "\\",
                                        "x",
                                        "0",
                                        "7",
                                        "n",
                                        "@",
                                        "@ByteArray(",
                                        "@Invalid()",
                                        "@@",
                                        ")",
                                        "=",
                                        "é",
                                        "\t",
                                        "#",
                                        "\\\n",
                                        "\n",
                                        "f",
                                        "@Rect(1 2 3 4)",
                                        "€",
                                        "\r"};
        // Zero parts are allowed, so empty section names, keys and values turn up too; `most` is
        // included.
        const auto pick = [&](const QStringList& parts, int most) {
            QString s;
            const int n = std::uniform_int_distribution<int>(0, most)(random);
            for (int i = 0; i < n; ++i) {
                s += parts[std::uniform_int_distribution<int>(0, int(parts.size()) - 1)(random)];
            }
            return s;
        };
        for (int round = 0; round < 300; ++round) {
            QString file;
            const int lines = std::uniform_int_distribution<int>(0, 8)(random);
            for (int i = 0; i < lines; ++i) {
                // Of five equal chances one gives a section, one a comment and three an entry.
                switch (std::uniform_int_distribution<int>(0, 4)(random)) {
                    case 0:
                        file += "[" + pick(nameParts, 3) + "]\n";
                        break;
                    case 1:
                        file += "; " + pick(valueParts, 3) + "\n";
                        break;
                    default:
                        file += pick(nameParts, 3) + "=" + pick(valueParts, 5) + "\n";
                        break;
                }
            }
            Writes writes;
            const int count = std::uniform_int_distribution<int>(0, 3)(random);
            for (int i = 0; i < count; ++i) {
                // The fixed "x" and "k" keep section and entry from being empty; the value may be.
                writes.append(
                    {pick(nameParts, 2) + "x", "k" + pick(nameParts, 2), pick(valueParts, 4)});
            }
            const QString problem = Differ(file.toUtf8(), writes);
            // The writes are not printed; the round number leads back to them through the seed.
            // Line feeds are encoded here, so the file shows on one line.
            QVERIFY2(
                problem.isEmpty(),
                qPrintable(QString("round %1, file %2: %3")
                               .arg(round)
                               .arg(QString::fromLatin1(file.toUtf8().toPercentEncoding(" =[]")),
                                    problem)));
        }
    }
};

QTEST_GUILESS_MAIN(IniDifferentialTest)
#include "tst_ini_differential.moc"
