/*
 * Table-driven checks of the conversion between UTF-8 and Windows-1252 in both directions.
 * Encoding rows give the input, the expected bytes, how many marks replace what cannot be encoded,
 * and where the first one lies. Decoding is held against Qt's reading for the bytes that equal
 * Latin-1 and against fixed strings for the range 0x80 to 0x9F. A last test sends all 256 byte
 * values through decoding and encoding and expects them back unchanged.
 */
#include <QtTest>

#include "app/cp1252.h"

using ardevo::cp1252::FromUtf8;
using ardevo::cp1252::ToUtf8;

class Cp1252Test : public QObject {
    Q_OBJECT
private slots:
    void encode_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("unmappable");
        QTest::addColumn<int>("firstUnmappable");
        QTest::newRow("ASCII unchanged")
            << QByteArray("I31 1 \"ABC\"") << QByteArray("I31 1 \"ABC\"") << 0 << -1;
        // The expected literal is split because a hex escape takes every hex digit that follows:
        // "\xDFe" would be read as one escape with the value 0xDFE.
        QTest::newRow("umlauts and sharp s") << QByteArray("Größe")
                                             << QByteArray(
                                                    "Gr\xF6\xDF"
                                                    "e")
                                             << 0 << -1;
        QTest::newRow("u umlaut is 0xFC") << QByteArray("Referenzstück")
                                          << QByteArray(
                                                 "Referenzst\xFC"
                                                 "ck")
                                          << 0 << -1;
        QTest::newRow("euro sign in the 0x80 row")
            << QByteArray("5 €") << QByteArray("5 \x80") << 0 << -1;
        QTest::newRow("typographic quotes")
            << QByteArray("„x“") << QByteArray("\x84x\x93") << 0 << -1;
        QTest::newRow("Latin-1 top") << QByteArray("ÿ") << QByteArray("\xFF") << 0 << -1;
        QTest::newRow("control characters pass")
            << QByteArray("a\tb\x7F") << QByteArray("a\tb\x7F") << 0 << -1;
        QTest::newRow("Chinese letter") << QByteArray("A中B") << QByteArray("A?B") << 1 << 1;
        // The four UTF-8 bytes of the emoji are one character, so they give one mark, although
        // UTF-16 would hold them as two units.
        QTest::newRow("emoji keeps one place") << QByteArray("x😀y") << QByteArray("x?y") << 1 << 1;
        // The position is a byte offset into the UTF-8 input, not a character index: a and b take
        // bytes 0 and 1, the euro sign 2 to 4, so the first failure is at 5.
        QTest::newRow("two unmappable, first counted")
            << QByteArray("ab€ĀĂ") << QByteArray("ab\x80??") << 2 << 5;
        QTest::newRow("stray continuation byte")
            << QByteArray("a\x80z") << QByteArray("a?z") << 1 << 1;
        QTest::newRow("truncated sequence") << QByteArray("a\xC3") << QByteArray("a?") << 1 << 1;
        QTest::newRow("overlong encoding") << QByteArray("\xC0\xAF") << QByteArray("??") << 2 << 0;
        QTest::newRow("encoded surrogate, one mark a byte")
            << QByteArray("\xED\xA0\x80") << QByteArray("???") << 3 << 0;
    }

    void encode() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, bytes);
        QFETCH(int, unmappable);
        QFETCH(int, firstUnmappable);
        const auto r = FromUtf8(std::string_view(utf8.constData(), utf8.size()));
        QCOMPARE(QByteArray::fromStdString(r.bytes), bytes);
        QCOMPARE(int(r.unmappable), unmappable);
        QCOMPARE(r.complete(), unmappable == 0);
        if (firstUnmappable >= 0) {
            QCOMPARE(int(r.firstUnmappable), firstUnmappable);
        }
    }

    void decodeAgreesWithQt() {
        // Qt's own decoder is an independent reference for the defined bytes.
        for (int b = 0; b < 256; ++b) {
            // Built with an explicit length, so that byte 0 is also a string of one character.
            const std::string one(1, static_cast<char>(b));
            const QString ours = QString::fromStdString(ToUtf8(one));
            QCOMPARE(ours.size(), 1);
            if (b >= 0x80 && b < 0xA0) {
                continue;  // compared in the table below
            }
            QCOMPARE(ours.at(0).unicode(), ushort(b));
        }
        QCOMPARE(QString::fromStdString(ToUtf8("\x80\x8A\x9F")), QString::fromUtf8("€ŠŸ"));
        // Windows-1252 assigns no character to these five bytes; they become the control
        // characters of the same number, which lets the round trip below keep them.
        QCOMPARE(
            QString::fromStdString(ToUtf8("\x81\x8D\x8F\x90\x9D")),
            QString(
                QStringList{QChar(0x81), QChar(0x8D), QChar(0x8F), QChar(0x90), QChar(0x9D)}.join(
                    "")));
    }

    void everyByteSurvivesARoundTrip() {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
        }
        const auto back = FromUtf8(ToUtf8(all));
        QVERIFY(back.complete());
        QVERIFY(back.bytes == all);
    }
};

QTEST_APPLESS_MAIN(Cp1252Test)
#include "tst_cp1252.moc"
