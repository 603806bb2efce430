/*
 * Checks the table of serial parameter names in both directions: ParamText turns a kind and a code
 * into a name, and ParamCode turns a kind and a name back into a code. Both depend on the global
 * g_languageId, so the tests set it before each lookup. The data rows pin single cases, failed
 * lookups among them, while the last test walks g_paramNames itself, so new rows with a code of 0
 * or more are covered too.
 */
#include <QtTest>

#include "serial/param_names.h"

class ParamNamesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each data row as well, so a language set by one row cannot leak into
    // the next.
    void init() { g_languageId = ardevo::kLanguageEnglish; }

    void text_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stop bits have no -1") << 1033 << 1 << -1 << ardevo::kNoTrans;
        QTest::newRow("unknown parity, English") << 1033 << 0 << -1 << "Unknown";
        QTest::newRow("unknown parity, German") << 1031 << 0 << -1 << "Unbekannt";
        QTest::newRow("parity 5 has no row") << 1033 << 0 << 5 << ardevo::kNoTrans;
        QTest::newRow("even parity, German") << 1031 << 0 << 2 << "Gerade";
        QTest::newRow("space parity") << 1033 << 0 << 4 << "Space";
        // The code is not the number of stop bits: code 1 shows 1.5, while code 2 shows 2.
        QTest::newRow("one and a half stop bits") << 1031 << 1 << 1 << "1.5";
        QTest::newRow("software handshake") << 1033 << 2 << 2 << "Software (XOFF/XON)";
        QTest::newRow("handshake off, German") << 1031 << 2 << 0 << "Aus";
        QTest::newRow("unknown handshake") << 1033 << 2 << -1 << "Unknown";
        QTest::newRow("kind 3 does not exist") << 1033 << 3 << 0 << ardevo::kNoTrans;
        QTest::newRow("closing row is not a row") << 1033 << 0 << -1000 << ardevo::kNoTrans;
        // Kind 0 has a code 0, so only the language fails and the answer is kNoI18n; kNoTrans
        // means that no row fits the kind and code.
        QTest::newRow("row found, language missing") << 1036 << 0 << 0 << ardevo::kNoI18n;
    }

    void text() {
        QFETCH(int, language);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, expected);
        g_languageId = language;
        QCOMPARE(QString::fromStdString(ParamText(kind, code)), expected);
    }

    void code_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // -1000 stands for no match and stays distinct from -1, which is the code of Unknown.
        QTest::newRow("German name while English is on") << 1033 << 0 << "Keine" << -1000;
        QTest::newRow("German name in German") << 1031 << 0 << "Keine" << 0;
        QTest::newRow("unknown handshake is -1") << 1033 << 2 << "Unknown" << -1;
        QTest::newRow("letter case counts") << 1033 << 0 << "none" << -1000;
        QTest::newRow("exact English name") << 1033 << 0 << "None" << 0;
        QTest::newRow("kind must match") << 1033 << 1 << "None" << -1000;
        QTest::newRow("stop bits survive a change") << 1031 << 1 << "2" << 2;
        QTest::newRow("same text, first row of kind wins") << 1033 << 0 << "Unknown" << -1;
        QTest::newRow("hardware") << 1031 << 2 << "Hardware (RTS/CTS)" << 1;
        QTest::newRow("trailing blank") << 1033 << 0 << "Odd " << -1000;
        QTest::newRow("empty text") << 1033 << 0 << "" << -1000;
        QTest::newRow("marker is no name") << 1036 << 0 << ardevo::kNoI18n << -1;
    }

    void code() {
        QFETCH(int, language);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, expected);
        g_languageId = language;
        QCOMPARE(ParamCode(kind, text.toStdString()), expected);
    }

    void everyListedNameMapsBack() {
        for (int language : {ardevo::kLanguageGerman, ardevo::kLanguageEnglish}) {
            g_languageId = language;
            // The closing row is the loop's only bound, so the table must end with kParamEndCode.
            for (const ParamName* row = g_paramNames; row->code != ardevo::kParamEndCode; ++row) {
                if (row->code < 0) {
                    continue;
                }
                // The first match within a kind wins, so two codes of one kind that share a name
                // would fail here on the later one.
                QCOMPARE(ParamCode(row->kind, ParamText(row->kind, row->code)), row->code);
            }
        }
    }
};

QTEST_APPLESS_MAIN(ParamNamesTest)
#include "tst_param_names.moc"
