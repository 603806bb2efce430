/*
 * Runs ardevo::FormatText and ardevo::Echo over tables of inputs and compares each result exactly.
 * Qt Test calls the _data slot first to fill the table, then the slot of the same name once for
 * each row, so the names and types in QFETCH must match those in addColumn. The echo table stays
 * with QByteArray from end to end, because a QString would replace a broken UTF-8 sequence and
 * hide it from the comparison.
 */
#include <QtTest>

#include "app/text_format.h"

class TextFormatTest : public QObject {
    Q_OBJECT
private slots:
    void format_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("placeholders in any order")
            << "%2 before %1" << QStringList{"a", "b"} << "b before a";
        QTest::newRow("one placeholder used twice")
            << "usermod -aG %1; groups | grep %1" << QStringList{"dialout"}
            << "usermod -aG dialout; groups | grep dialout";
        QTest::newRow("double percent is one percent")
            << "100%% of %1" << QStringList{"COM1"} << "100% of COM1";
        QTest::newRow("placeholder without argument kept")
            << "%1 and %3" << QStringList{"x"} << "x and %3";
        // Filling one placeholder after the other over the whole text would turn the %2 inside the
        // first value into "y" and give "/dev/oddyname / y".
        QTest::newRow("an inserted %1 is not filled again")
            << "%1 / %2" << QStringList{"/dev/odd%2name", "y"} << "/dev/odd%2name / y";
        QTest::newRow("percent at the end and before a letter kept")
            << "%a %" << QStringList{"x"} << "%a %";
        // Numbering starts at 1, so %0 stays as typed while the %1 right behind it still takes the
        // first argument.
        QTest::newRow("%0 is no placeholder") << "%0%1" << QStringList{"x"} << "%0x";
        QTest::newRow("UTF-8 around placeholders")
            << QString::fromUtf8("Gruppe „%1“") << QStringList{"dialout"}
            << QString::fromUtf8("Gruppe „dialout“");
    }
    void format() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        std::vector<std::string> values;
        for (const QString& a : args) {
            values.push_back(a.toStdString());
        }
        const std::string result = ardevo::FormatText(pattern.toStdString(), values);
        QCOMPARE(QString::fromStdString(result), expected);
    }

    void echo_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("shown");
        // The limit counts bytes, and the three dots come on top of it, so a cut value can be 203
        // bytes long. In the last row the cut falls back to 199 bytes.
        const QByteArray limit(200, 'x');
        QTest::newRow("short value unchanged") << QByteArray("COM3") << QByteArray("COM3");
        QTest::newRow("exactly the limit unchanged") << limit << limit;
        QTest::newRow("one past the limit is cut") << limit + "y" << limit + "...";
        QTest::newRow("4 MiB cut to the limit")
            << QByteArray(4 << 20, 'C') << QByteArray(200, 'C') + "...";
        // "ä" is two bytes; the cut must not split it.
        QTest::newRow("no character split")
            << QByteArray(199, 'x') + QByteArray("\xC3\xA4tail") << QByteArray(199, 'x') + "...";
    }
    void echo() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(ardevo::Echo(value.toStdString())), shown);
    }
};

QTEST_GUILESS_MAIN(TextFormatTest)
#include "tst_text_format.moc"
