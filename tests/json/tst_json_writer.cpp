/*
 * Checks the text from Writer and Quoted in two ways: byte for byte against expected text, and by
 * letting QJsonDocument read it. Bytes turns a std::string into a QByteArray for both, and the
 * local Parse returns the document. Quoting and number formatting run over row tables, while the
 * other tests chain calls on a Writer and take the result from Text().
 */
#include <QJsonDocument>
#include <QtTest>

#include "app/json_writer.h"

using ardevo::json::Quoted;
using ardevo::json::Writer;

namespace {

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// What an independent parser makes of the text; a parse error fails the test.
QJsonDocument Parse(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes(text), &error);
    // On an error Qt returns a null document, for which isArray() and isObject() are false. The
    // warning puts the reason and the text into the log.
    if (error.error != QJsonParseError::NoError) {
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), text.c_str());
    }
    return doc;
}

}  // namespace

class JsonWriterTest : public QObject {
    Q_OBJECT
private slots:
    void quoting_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QByteArray("Lab 4") << QByteArray("\"Lab 4\"");
        QTest::newRow("empty") << QByteArray("") << QByteArray("\"\"");
        QTest::newRow("quote and backslash")
            << QByteArray("say \"hi\" \\o/") << QByteArray("\"say \\\"hi\\\" \\\\o/\"");
        // In the C++ literal, \be is a backspace followed by the letter e, and \ff is a form feed
        // followed by the letter f.
        QTest::newRow("short escapes")
            << QByteArray("a\tb\nc\rd\be\ff") << QByteArray("\"a\\tb\\nc\\rd\\be\\ff\"");
        QTest::newRow("other controls as \\u")
            << QByteArray("x\x01y\x1Fz") << QByteArray("\"x\\u0001y\\u001fz\"");
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
        QTest::newRow("DEL passes") << QByteArray("a\x7F") << QByteArray("\"a\x7F\"");
        QTest::newRow("UTF-8 passes unchanged")
            << QByteArray("Größe 5 € 中 😀") << QByteArray("\"Größe 5 € 中 😀\"");
        QTest::newRow("slash is not escaped") << QByteArray("a/b") << QByteArray("\"a/b\"");
        QTest::newRow("Windows-1252 byte is no UTF-8")
            << QByteArray("Gr\xF6\xDF") << QByteArray("\"Gr\xEF\xBF\xBD\xEF\xBF\xBD\"");
        // Each byte of a bad sequence is replaced on its own by EF BF BD (U+FFFD). E2 82 lacks its
        // third byte and gives two replacements, not one. The rows below follow the same count:
        // two for C0 AF, three for ED A0 80 (U+D800), four for F4 90 80 80 (U+110000).
        QTest::newRow("truncated sequence at the end")
            << QByteArray("a\xE2\x82") << QByteArray("\"a\xEF\xBF\xBD\xEF\xBF\xBD\"");
        QTest::newRow("overlong slash")
            << QByteArray("\xC0\xAF") << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80")
            << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
    }

    void quoting() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const std::string q = Quoted(std::string_view(input.constData(), input.size()));
        QCOMPARE(Bytes(q), expected);
        // Whatever went in, an independent parser reads the result as a string.
        const QJsonDocument doc = Parse("[" + q + "]");
        QVERIFY(doc.isArray());
        QVERIFY(doc.array().at(0).isString());
    }

    void escapedTextRoundTrips() {
        std::string all;
        // Starting at 0 puts a NUL into the text. It survives the comparison because Bytes and
        // toUtf8 both carry a length.
        for (int c = 0; c < 128; ++c) {
            all += char(c);
        }
        all += "äöü€";
        Writer w;
        w.BeginArray().String(all).EndArray();
        const QJsonDocument doc = Parse(w.Text());
        QCOMPARE(doc.array().at(0).toString().toUtf8(), Bytes(all));
    }

    void compactDocument() {
        Writer w;
        w.BeginArray();
        w.BeginObject()
            .Key("port")
            .String("COM3")
            .Key("ok")
            .Bool(true)
            .Key("code")
            .Int(0)
            .Key("message")
            .Null()
            .Key("lines")
            .Strings(std::vector<std::string>{"A", "", "C"})
            .Key("verified")
            .BoolOrNull(std::nullopt)
            .Key("seconds")
            .Number(1.23456, 3)
            .EndObject();
        // The empty containers after a filled object check the commas between siblings and that
        // nothing is written between the brackets.
        w.BeginObject().EndObject();
        w.BeginArray().EndArray();
        w.EndArray();
        QCOMPARE(
            QByteArray::fromStdString(w.Text()),
            QByteArray("[{\"port\":\"COM3\",\"ok\":true,\"code\":0,\"message\":null,"
                       "\"lines\":[\"A\",\"\",\"C\"],\"verified\":null,\"seconds\":1.235},{},[]]"));
    }

    void indentedDocumentParsesTheSame() {
        auto build = [](Writer& w) {
            w.BeginObject().Key("a").BeginArray().Int(1).Int(-2).EndArray();
            w.Key("b").BeginObject().Key("c").StringOrNull(std::string("x")).EndObject();
            w.Key("d").BeginArray().EndArray().Key("e").Bool(false).EndObject();
        };
        Writer compact, pretty(2);
        build(compact);
        build(pretty);
        // At two spaces a level, members of the outer object stand at two and elements of the
        // inner array at four.
        QVERIFY(pretty.Text().find("\n  \"a\": [\n    1,\n    -2\n  ],") != std::string::npos);
        QVERIFY(pretty.Text().find("\"d\": [],") != std::string::npos);
        QCOMPARE(Parse(pretty.Text()), Parse(compact.Text()));
        // Two null documents would compare equal above, so this makes sure the text was parsed at
        // all.
        QVERIFY(Parse(compact.Text()).isObject());
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("rounded to millis") << 6.1234567 << 3 << QByteArray("6.123");
        QTest::newRow("padded") << 2.5 << 3 << QByteArray("2.500");
        QTest::newRow("no decimals") << 7.6 << 0 << QByteArray("8");
        QTest::newRow("negative") << -0.25 << 2 << QByteArray("-0.25");
        QTest::newRow("NaN is null") << std::nan("") << 3 << QByteArray("null");
        QTest::newRow("infinity is null") << HUGE_VAL << 3 << QByteArray("null");
        // 1e22 is the largest power of ten a double holds exactly, so each digit is fixed, and it
        // must come out without an exponent.
        QTest::newRow("large, exact in binary")
            << 1e22 << 1 << QByteArray("1" + QByteArray(22, '0') + ".0");
    }

    void numbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QByteArray, expected);
        Writer w;
        w.Number(value, decimals);
        QCOMPARE(QByteArray::fromStdString(w.Text()), expected);
    }

    void largestNumberIsWrittenWhole() {
        Writer w;
        w.BeginArray().Number(1.7976931348623157e308, 2).EndArray();
        // The integer part alone has 309 digits; with the dot, two decimals and the brackets the
        // text has 314 characters. A result cut to a fixed buffer would fall short.
        QVERIFY(w.Text().size() > 310);
        QCOMPARE(Parse(w.Text()).array().at(0).toDouble(), 1.7976931348623157e308);
    }

    void numbersIgnoreTheLocale() {
        const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        Writer w;
        w.Number(1.5, 1);
        // setlocale returns null and changes nothing where the German locale is not installed. The
        // switch to "C" comes before the comparison because QCOMPARE leaves the function on a
        // failure, and the decimal comma would then stay in force for later tests.
        if (old) {
            std::setlocale(LC_NUMERIC, "C");
        }
        QCOMPARE(QByteArray::fromStdString(w.Text()), QByteArray("1.5"));
    }
};

QTEST_GUILESS_MAIN(JsonWriterTest)
#include "tst_json_writer.moc"
