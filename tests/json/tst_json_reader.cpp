/*
 * Feeds text to Parse and checks what it accepts, what it refuses and what the parsed values hold.
 * Qt Test runs a function ending in _data first and then the function of the same name once per
 * row, so a new case is just one more row. ParseBytes hands the rows to the parser at their full
 * length. The last test reads back what Writer wrote, so reader and writer are held to the same
 * rules.
 */
#include <QtTest>

#include "app/json_reader.h"
#include "app/json_writer.h"

using namespace ardevo::json;

namespace {

// The length is passed on explicitly, so a NUL inside the data reaches the parser instead of
// ending the text. The "NUL after the value" row, three bytes long, depends on that.
std::optional<Value> ParseBytes(const QByteArray& b) {
    return Parse(std::string_view(b.constData(), std::size_t(b.size())));
}

}  // namespace

class JsonReaderTest : public QObject {
    Q_OBJECT
private slots:
    void accepted_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object") << QByteArray("{\"a\":1,\"b\":[true,false,null],\"c\":{}}");
        QTest::newRow("white space around") << QByteArray(" \t\r\n[ 1 , 2 ]\n");
        QTest::newRow("numbers") << QByteArray("[0,-0,1.5,-2e3,4E+2,5e-1,123456789012]");
        QTest::newRow("escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e4\"");
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83d\\ude00\"");
        QTest::newRow("UTF-8 as is") << QByteArray("\"Größe €\"");
        // Together with the "too deep" row this pins the nesting limit to a range: 60 levels must
        // be read, 100 must be refused.
        QTest::newRow("deep but allowed") << QByteArray(60, '[') + QByteArray(60, ']');
    }

    void accepted() {
        QFETCH(QByteArray, text);
        QVERIFY(ParseBytes(text).has_value());
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("torn object") << QByteArray("{\"time\":\"2026-12-22T06:30:00.123Z\",\"us");
        QTest::newRow("torn inside a string") << QByteArray("{\"a\":\"abc");
        QTest::newRow("torn after a comma") << QByteArray("[1,");
        QTest::newRow("two values") << QByteArray("{} {}");
        QTest::newRow("trailing comma") << QByteArray("[1,2,]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare dot") << QByteArray("[1.]");
        QTest::newRow("plus sign") << QByteArray("[+1]");
        QTest::newRow("exponent without digits") << QByteArray("[1e]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("raw control character") << QByteArray("\"a\tb\"");
        QTest::newRow("bad escape") << QByteArray("\"\\x41\"");
        QTest::newRow("short unicode escape") << QByteArray("\"\\u00e\"");
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud83d\"");
        QTest::newRow("lone low surrogate") << QByteArray("\"\\ude00\"");
        // 0xC3 announces a two-byte sequence, but the closing quote that follows is no
        // continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xC3\"");
        QTest::newRow("key not a string") << QByteArray("{a:1}");
        QTest::newRow("misspelt literal") << QByteArray("[nul]");
        QTest::newRow("too deep") << QByteArray(100, '[') + QByteArray(100, ']');
        QTest::newRow("NUL after the value") << QByteArray("{}\0", 3);
    }

    void refused() {
        QFETCH(QByteArray, text);
        QVERIFY(!ParseBytes(text).has_value());
    }

    void values() {
        const auto v = ParseBytes(
            "{\"port\":\"COM3\",\"ok\":true,\"code\":5,\"message\":null,"
            "\"lines\":[\"A\",\"\\u00e4\\ud83d\\ude00\"],\"seconds\":1.25}");
        QVERIFY(v.has_value());
        QCOMPARE(*v->Find("port")->AsString(), std::string("COM3"));
        QCOMPARE(*v->Find("ok")->AsBool(), true);
        QCOMPARE(*v->Find("code")->AsNumber(), 5.0);
        QVERIFY(v->Find("message")->IsNull());
        QCOMPARE(v->Find("lines")->AsArray()->at(1).AsString()->c_str(), "ä😀");
        QCOMPARE(*v->Find("seconds")->AsNumber(), 1.25);
        QVERIFY(v->Find("missing") == nullptr);
        // Find on a value that is no object, and AsNumber on one that is no number, give a null
        // pointer, so the type can be probed without a separate check.
        QVERIFY(v->Find("port")->Find("x") == nullptr);
        QVERIFY(v->Find("port")->AsNumber() == nullptr);
    }

    void readsWhatTheWriterWrites() {
        std::string all;
        for (int c = 1; c < 256; ++c) {
            all += char(c);  // control bytes, and bytes that are no UTF-8 on their own
        }
        Writer w;
        w.BeginObject().Key(all).String(all).Key("n").Number(-12.5, 1).EndObject();
        const auto v = Parse(w.Text());
        QVERIFY(v.has_value());
        const Object& o = *v->AsObject();
        QCOMPARE(o.size(), std::size_t(2));
        // The key's bytes above 127 come back changed, so Find(all) would not hit it. Taking the
        // first member works because the key starts with byte 1 and so comes before "n" both in
        // writing order and in sorted order.
        const std::string& back = *o.begin()->second.AsString();
        QCOMPARE(back.substr(0, 127), all.substr(0, 127));  // ASCII survives exactly
        QCOMPARE(*v->Find("n")->AsNumber(), -12.5);
    }
};

QTEST_APPLESS_MAIN(JsonReaderTest)
#include "tst_json_reader.moc"
