/*
 * Checks the table of texts in two ways: by walking it directly to compare the sets of ids per
 * language, and by looking texts up through GetText and GetTextUtf8. The lookups depend on the
 * global g_languageId, so the tests set it before they ask. A language or id without a text must
 * give the marker kNoI18n, not a text of another language. With the language at 0 the locale
 * variables of the environment decide instead.
 */
#include <QtTest>

#include <set>

#include "app/cp1252.h"
#include "app/text_table.h"
#include "app/texts.h"

namespace {

// Collects into a set, so the order of the table does not matter and an id met twice counts once.
std::set<TextId> IdsOf(std::uint16_t language) {
    std::set<TextId> ids;
    for (std::size_t i = 0; i < ardevo::detail::kTextTableSize; ++i) {
        if (ardevo::detail::kTextTable[i].language == language) {
            ids.insert(ardevo::detail::kTextTable[i].id);
        }
    }
    return ids;
}

// Every id the program shows or carries.
std::set<TextId> RequiredIds() {
    std::set<TextId> ids;
    // Both ends belong to the range: range(250, 254) adds five ids.
    auto range = [&](TextId a, TextId b) {
        for (TextId i = a; i <= b; ++i) {
            ids.insert(i);
        }
    };
    range(101, 133);
    range(200, 208);
    range(250, 254);
    range(1000, 1009);
    range(1020, 1022);
    range(2000, 2007);
    return ids;
}

}  // namespace

class TextsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so no language set by one lookup carries
    // over to the next.
    void init() { g_languageId = 0; }

    void bothLanguagesHoldTheSameIds() {
        const auto german = IdsOf(ardevo::kLanguageGerman);
        const auto english = IdsOf(ardevo::kLanguageEnglish);
        QCOMPARE(german.size(), english.size());
        QVERIFY(german == english);
        for (TextId id : RequiredIds()) {
            // Looking in the German set is enough, since the two sets were found equal just above.
            QVERIFY2(german.count(id) == 1, qPrintable(QString("missing id %1").arg(id)));
        }
    }

    void lookup_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("expected");
        const QString none = ardevo::kNoI18n;
        QTest::newRow("English data bits label") << 1033 << 202u << "Databits:";
        QTest::newRow("German data bits label") << 1031 << 202u << "Daten-Bits:";
        // String resources come in blocks of 16 ids, numbered id / 16 + 1. Id 134 falls in block 9
        // (128 to 143), which also holds 133, so the block exists but the entry is empty.
        QTest::newRow("empty entry of an existing block") << 1033 << 134u << none;
        QTest::newRow("id 0: no such block") << 1031 << 0u << none;
        // 1023 / 16 + 1 is 64, and that block covers 1008 to 1023, so this is its very last place.
        QTest::newRow("last entry of block 64 is empty") << 1033 << 1023u << none;
        QTest::newRow("French is not in the catalogue") << 1036 << 105u << none;
        QTest::newRow("French, a name of a value") << 1036 << 1001u << none;
        QTest::newRow("only the low 16 bits count") << (0x10000 | 1031) << 1001u << "Keine";
        // 0x0807 shares the primary language 0x07 with German, 0x0407 or 1031, yet there is no
        // fall back from one to the other.
        QTest::newRow("a sublanguage is another language") << 0x0807 << 1001u << none;
        QTest::newRow("German sharp s") << 1031 << 254u << QString::fromUtf8("Groß (Alles)");
        QTest::newRow("German umlaut at start")
            << 1031 << 101u << QString::fromUtf8("&Über Ardevo...");
        QTest::newRow("English about item") << 1033 << 101u << "&About Ardevo...";
        QTest::newRow("quotes kept")
            << 1033 << 109u
            << "Please press the print button on the balance. The LAPr option of the balance must "
               "be set to \"Hdr\" and the \"Pr\" option to \"Pr PC\" for this to work.";
        QTest::newRow("no port, German")
            << 1031 << 112u
            << QString::fromUtf8(
                   "Es konnten keine benutzbaren COM Schnittstellen gefunden werden. Bitte "
                   "schließen Sie "
                   "andere Programme, die die COM Schnittstellen verwenden.");
        QTest::newRow("no data, English") << 1033 << 110u << "No data received!";
        QTest::newRow("no data, German") << 1031 << 110u << "Keine Daten empfangen.";
        QTest::newRow("tooltip with umlauts")
            << 1031 << 2003u
            << QString::fromUtf8(
                   "Die Anzahl der Datenbits in der Übertragung. Sollten Sie die "
                   "Standardeinstellung "
                   "geändert haben, passen Sie sie bitte gemäß den Waagenstellungen an.");
        QTest::newRow("template name")
            << 1031 << 252u << QString::fromUtf8("Mittel-Zähl (G,T,N,BC,REFPCS)");
        QTest::newRow("stop bits read the same") << 1031 << 1021u << "1.5";
    }

    void lookup() {
        QFETCH(int, language);
        QFETCH(uint, id);
        QFETCH(QString, expected);
        g_languageId = language;
        QCOMPARE(QString::fromStdString(GetText(id)), expected);
        // Both functions must give the same UTF-8 text; the second is called here without a
        // language and so follows g_languageId too.
        QCOMPARE(QString::fromStdString(ardevo::GetTextUtf8(id)), expected);
    }

    void unknownLanguageYieldsMarkerForEveryId() {
        g_languageId = 1036;
        for (TextId id : RequiredIds()) {
            QCOMPARE(GetText(id), std::string(ardevo::kNoI18n));
        }
    }

    void germanSharpSIsOneByteInWindows1252() {
        g_languageId = ardevo::kLanguageGerman;
        const auto encoded = ardevo::cp1252::FromUtf8(GetText(254));
        QVERIFY(encoded.complete());
        // "Groß (Alles)" has 12 characters. In UTF-8 it takes 13 bytes because the sharp s needs
        // two, so 12 shows that it became one.
        QCOMPARE(encoded.bytes.size(), std::size_t(12));
        // The cast is needed where char is signed: 0xDF would otherwise be negative and never
        // equal 0xDFu.
        QCOMPARE(static_cast<unsigned char>(encoded.bytes[3]), 0xDFu);
    }

    void aChangeOfLanguageAffectsOnlyLaterLookups() {
        g_languageId = ardevo::kLanguageGerman;
        // Keeps a string of its own, which the change of language below must leave as it is.
        const std::string before = GetText(203);
        g_languageId = ardevo::kLanguageEnglish;
        QCOMPARE(QString::fromStdString(before), QString::fromUtf8("Parität:"));
        QCOMPARE(GetText(203), std::string("Parity:"));
    }

    // With no language chosen, the desktop's locale picks, as a neutral resource lookup does.
    void noLanguageFollowsTheDesktop_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German locale") << QByteArray("de_DE.UTF-8") << "Daten-Bits:";
        QTest::newRow("Austrian locale") << QByteArray("de_AT") << "Daten-Bits:";
        QTest::newRow("English locale") << QByteArray("en_GB.UTF-8") << "Databits:";
        QTest::newRow("C locale") << QByteArray("C") << "Databits:";
        // Guards against a match on the first letter alone: da and de both begin with d.
        QTest::newRow("Danish is not German") << QByteArray("da_DK") << "Databits:";
    }

    void noLanguageFollowsTheDesktop() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, expected);
        // LC_ALL and LC_MESSAGES outrank LANG, so either one left set on the machine would hide
        // the value of the row.
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
        g_languageId = 0;
        QCOMPARE(QString::fromStdString(GetText(202)), expected);
        // A language of 0 passed as an argument must follow the locale just as the global one
        // does.
        QCOMPARE(QString::fromStdString(ardevo::GetTextUtf8(202, 0)), expected);
    }
};

QTEST_APPLESS_MAIN(TextsTest)
#include "tst_texts.moc"
