/*
 * Drives CSettings against an in-memory profile and checks three things: the values its getters
 * return, the entries left in the profile, and the exact order of the writes. Most tests follow
 * one path: seed the profile if needed, construct the settings on it, call Load, then call Store
 * methods and compare. The settings object keeps writing to the profile it was given, so each test
 * declares the profile first and lets it outlive the settings. The write log also records a test's
 * own seeding, which is why it is cleared before the part being measured.
 */
#include <QtTest>

#include "settings/memory_profile.h"
#include "settings/settings.h"

namespace {

// Copies the write log into a QStringList, one "section/entry=value" text per write in call order,
// so a single QCOMPARE checks content, order and number of writes and names the first differing
// index.
QStringList Writes(const ardevo::MemoryProfile& p) {
    QStringList out;
    for (const auto& w : p.Writes()) {
        out << QString::fromStdString(w);
    }
    return out;
}

// A profile whose writes fail from the n-th on (counting from 1), as a full disk or a
// read-only settings file would; reads see what was written before.
class FailingProfile : public ardevo::MemoryProfile {
public:
    explicit FailingProfile(int failFrom) : m_failFrom(failFrom) {}
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override {
        // The count comes first and short-circuits: a failing write never reaches the base class,
        // so it leaves neither a value nor a log entry.
        return Count() && MemoryProfile::WriteValue(section, entry, value);
    }

private:
    // Counts attempts, failed ones included, so once a write has failed all later ones fail too.
    // With m_failFrom 4 the attempts give 1, 2 and 3 < 4, which succeed, then 4 < 4, which fails.
    bool Count() { return ++m_writes < m_failFrom; }
    int m_failFrom;
    int m_writes = 0;
};

}  // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus "_data". Each call builds its own profile and settings, so rows don't depend on each
// other.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithAnEmptyProfile() {
        ardevo::MemoryProfile profile;
        CSettings s(profile);
        s.Load();
        QCOMPARE(s.GetModel(), std::string());
        QCOMPARE(s.GetPort(), std::string("COM1"));
        // The fields stand in the order baud rate, data bits, parity, stop bits, handshake; the
        // same order applies to every LineSettings literal below.
        QCOMPARE(s.GetLine(), (LineSettings{1200, 8, 0, 0, 0}));
        QCOMPARE(s.GetMaxHeaderLength(), 24);
        QCOMPARE(
            Writes(profile),
            (QStringList{"COMSettings/COMPort=COM1", "COMSettings/Baudrate=1200",
                         "COMSettings/Databits=8", "COMSettings/Parity=0", "COMSettings/Stopbits=0",
                         "COMSettings/Handshake=0", "Balance/MaxHeaderLength=24"}));
        // Defaults for port, line and length are written back, but the model entry stays absent
        // rather than being stored as an empty text.
        QVERIFY(!profile.Has("Balance", "BalanceModel"));
    }

    void storedCatalogueModelInOtherCase() {
        ardevo::MemoryProfile profile;
        profile.WriteProfileString("Balance", "BalanceModel", "myd");
        profile.WriteProfileInt("Balance", "MaxHeaderLength", 99);
        profile.WriteProfileInt("COMSettings", "Baudrate", 9600);
        // Drops the three seeding writes, otherwise they would fill the start of the list compared
        // below.
        profile.ClearWrites();
        CSettings s(profile);
        s.Load();
        // The stored spelling is kept, while the catalogue lookup ignores case and finds the row
        // named MYD.
        QCOMPARE(s.GetModel(), std::string("myd"));
        QVERIFY(s.CurrentModel() != nullptr);
        QCOMPARE(QString(s.CurrentModel()->Name), QString("MYD"));
        QCOMPARE(s.GetMaxHeaderLength(), 24);  // the row's value replaces the stored one
        QCOMPARE(s.GetBaudrate(), 9600);       // Load never adopts a model's defaults
        // Pins only the two ends of the list: model and length come first, and the length is
        // written again at the end.
        QCOMPARE(Writes(profile).mid(0, 2),
                 (QStringList{"Balance/BalanceModel=myd", "Balance/MaxHeaderLength=24"}));
        QCOMPARE(Writes(profile).last(), QString("Balance/MaxHeaderLength=24"));
    }

    void storedUnknownModelKeepsItsLength_data() {
        QTest::addColumn<bool>("lengthStored");
        QTest::addColumn<int>("expected");
        QTest::newRow("stored length stays") << true << 40;
        QTest::newRow("no stored length gives 24") << false << 24;
    }

    void storedUnknownModelKeepsItsLength() {
        QFETCH(bool, lengthStored);
        ardevo::MemoryProfile profile;
        profile.WriteProfileString("Balance", "BalanceModel", "Z-1000");
        // In the false row the entry is truly missing, not zero, so Load has to fall back to 24.
        if (lengthStored) {
            profile.WriteProfileInt("Balance", "MaxHeaderLength", 40);
        }
        CSettings s(profile);
        s.Load();
        QCOMPARE(s.GetModel(), std::string("Z-1000"));
        QVERIFY(s.CurrentModel() == nullptr);
        QTEST(s.GetMaxHeaderLength(), "expected");
        QCOMPARE(profile.GetProfileString("Balance", "BalanceModel", ""), std::string("Z-1000"));
    }

    void choosingAModel_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("adopt");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("declining writes model and length only")
            << "SYD" << false
            << QStringList{"Balance/BalanceModel=SYD", "Balance/MaxHeaderLength=24"} << 1200 << 24;
        QTest::newRow("accepting writes the five line entries after them")
            << "317" << true
            << QStringList{"Balance/BalanceModel=317",  "Balance/MaxHeaderLength=26",
                           "COMSettings/Baudrate=9600", "COMSettings/Databits=8",
                           "COMSettings/Parity=0",      "COMSettings/Stopbits=0",
                           "COMSettings/Handshake=0"}
            << 9600 << 26;
        // With no catalogue row there is nothing to adopt even though adopt is true, so the baud
        // rate and length from Load remain.
        QTest::newRow("unknown model is stored, nothing follows")
            << "Z-1" << true << QStringList{"Balance/BalanceModel=Z-1"} << 1200 << 24;
    }

    void choosingAModel() {
        QFETCH(QString, model);
        QFETCH(bool, adopt);
        ardevo::MemoryProfile profile;
        CSettings s(profile);
        s.Load();
        // Removes what Load wrote, leaving only the writes of StoreModel to compare.
        profile.ClearWrites();
        s.StoreModel(model.toStdString(), adopt);
        QTEST(Writes(profile), "writes");
        QTEST(s.GetBaudrate(), "baud");
        QTEST(s.GetMaxHeaderLength(), "maxLength");
        QCOMPARE(s.GetModel(), model.toStdString());
    }

    void adoptingCommandDefaults() {
        ardevo::MemoryProfile profile;
        CSettings s(profile);
        s.Load();
        s.StoreModel("OLPN", true);
        QCOMPARE(s.GetLine(), (LineSettings{2400, 7, 2, 0, 2}));
        // The fallback -5 differs from the expected 2, so a missing entry can't pass as a stored
        // one.
        QCOMPARE(profile.GetProfileInt("COMSettings", "Handshake", -5), 2);
    }

    void oddAndNegativeValuesSurviveLoad_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("value");
        QTest::newRow("parity -1") << "Parity" << -1;
        QTest::newRow("baud rate 0") << "Baudrate" << 0;
        QTest::newRow("baud rate 1234") << "Baudrate" << 1234;
        QTest::newRow("parity 7") << "Parity" << 7;
        QTest::newRow("most negative") << "Handshake" << std::numeric_limits<int>::min();
        QTest::newRow("stop bits -3") << "Stopbits" << -3;
    }

    void oddAndNegativeValuesSurviveLoad() {
        QFETCH(QString, entry);
        QFETCH(int, value);
        ardevo::MemoryProfile profile;
        profile.WriteProfileInt("COMSettings", entry.toStdString(), value);
        profile.ClearWrites();
        CSettings s(profile);
        s.Load();
        // No row uses 42, so getting the value back proves the entry is still there.
        QCOMPARE(profile.GetProfileInt("COMSettings", entry.toStdString(), 42), value);
        QVERIFY(Writes(profile).contains(QString("COMSettings/%1=%2").arg(entry).arg(value)));
        const LineSettings& l = s.GetLine();
        // Any entry not named here falls through to Stopbits; a new row for another field needs
        // its own branch.
        const int loaded = entry == "Parity"      ? l.Parity
                           : entry == "Baudrate"  ? l.Baudrate
                           : entry == "Handshake" ? l.Handshake
                                                  : l.Stopbits;
        QCOMPARE(loaded, value);
    }

    // Every store writes first, even the same value again; nothing is compared or corrected.
    void storesWriteThroughEveryTime() {
        ardevo::MemoryProfile profile;
        CSettings s(profile);
        s.Load();
        profile.ClearWrites();
        s.StorePort("COM7");
        s.StorePort("COM7");
        s.StoreBaudrate(19200);
        s.StoreDatabits(5);
        s.StoreParity(4);
        s.StoreStopbits(1);
        s.StoreHandshake(-1000);
        QCOMPARE(Writes(profile),
                 (QStringList{"COMSettings/COMPort=COM7", "COMSettings/COMPort=COM7",
                              "COMSettings/Baudrate=19200", "COMSettings/Databits=5",
                              "COMSettings/Parity=4", "COMSettings/Stopbits=1",
                              "COMSettings/Handshake=-1000"}));
        QCOMPARE(s.GetLine(), (LineSettings{19200, 5, 4, 1, -1000}));
        QCOMPARE(s.GetPort(), std::string("COM7"));
    }

    void templateModelName_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        QTest::newRow("suffix removed") << "317 (Label)"
                                        << "317";
        QTest::newRow("every occurrence") << "A (Label)B (Label)"
                                          << "AB";
        QTest::newRow("no suffix") << "MYD"
                                   << "MYD";
        QTest::newRow("case counts") << "MYD (label)"
                                     << "MYD (label)";
        // Removing the inner " (Label)" joins "X (La" and "bel)" into "X (Label)". That contains
        // the suffix again, and a second pass would shorten it to "X".
        QTest::newRow("one pass only") << "X (La (Label)bel)"
                                       << "X (Label)";
        QTest::newRow("empty") << ""
                               << "";
    }

    // A write that fails changes nothing of what the program does with the value; it is
    // noted, and reported once however many writes fail after it.
    void failedProfileWritesAreReportedOnce_data() {
        QTest::addColumn<int>("failFrom");
        QTest::addColumn<bool>("failed");
        QTest::newRow("every write fails") << 1 << true;
        // On an empty profile Load writes port, baud rate and data bits first, so the failure
        // begins at parity, in the middle of Load.
        QTest::newRow("the fourth write fails, and all after it") << 4 << true;
        // 1000 lies far above the number of writes this test makes, so the limit is never reached.
        QTest::newRow("no write fails") << 1000 << false;
    }
    void failedProfileWritesAreReportedOnce() {
        QFETCH(int, failFrom);
        QFETCH(bool, failed);
        FailingProfile profile(failFrom);
        CSettings s(profile);
        int reports = 0;
        // Must be registered before Load, because in both failing rows the first failure already
        // happens there.
        s.OnFirstProfileWriteFailure([&] { ++reports; });
        s.Load();
        s.StoreModel("MYD", true);
        s.StorePort("COM9");
        s.StoreBaudrate(4800);
        QCOMPARE(s.ProfileWriteFailed(), failed);
        QCOMPARE(reports, failed ? 1 : 0);
        QCOMPARE(s.GetModel(), std::string("MYD"));
        QCOMPARE(s.GetPort(), std::string("COM9"));
        // The same values are expected in all rows, whether writes fail or not. Adopting MYD gives
        // 7, 2, 0, 2, and the later StoreBaudrate sets 4800.
        QCOMPARE(s.GetLine(), (LineSettings{4800, 7, 2, 0, 2}));
        QCOMPARE(s.GetMaxHeaderLength(), 24);
    }

    // Takes its rows from templateModelName_data above. Load is not called: StoreModel alone sets
    // the name that the suffix is removed from.
    void templateModelName() {
        QFETCH(QString, model);
        ardevo::MemoryProfile profile;
        CSettings s(profile);
        s.StoreModel(model.toStdString(), false);
        QTEST(QString::fromStdString(s.GetTemplateModelName()), "expected");
    }
};

// Runs the tests without creating an application object, so a test added here can't rely on an
// event loop.
QTEST_APPLESS_MAIN(SettingsTest)
#include "tst_settings.moc"
