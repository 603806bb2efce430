/*
 * Pins down the catalogue of balance models and what depends on it: the order of its rows, the
 * settings that follow from a row's family, and the lookup by name. Positions matter here: indexes
 * 0 to 7 are the print-key family, 8 to 15 the command family, and 16 is the entry that ends the
 * table. The later tests go through CSettings on top of a MemoryProfile and check that a stored
 * name leads to the same row as FindModel, or that no header call touches the port when there is
 * no such row.
 */
#include <QtTest>

#include "balance/models.h"
#include "balance/protocols.h"
#include "settings/memory_profile.h"
#include "settings/settings.h"

Q_DECLARE_METATYPE(const BalanceModel*)

class ModelsTest : public QObject {
    Q_OBJECT
private slots:
    void catalogueInTableOrder() {
        const QStringList expected = {"317", "RA",  "LUV", "LRA", "VOQ", "VHQ_Y", "WRA",  "ZOQ",
                                      "MYD", "MYR", "SYD", "SYY", "SYP", "OLPN",  "OLDN", "OLYN"};
        QStringList names;
        // A speed of 0 marks the end of the table, so a real model must have a positive default
        // speed or the rows after it would be lost.
        for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
            names << row->Name;
        }
        QCOMPARE(names, expected);
        QCOMPARE(ardevo::kBalanceModelRows, std::size_t(16));
        // The closing entry is not part of kBalanceModelRows, which makes the count its index as
        // well.
        const BalanceModel& end = BalanceModels[16];
        QCOMPARE(QString(end.Name), QString("END"));
        QCOMPARE(end.Defaults.Baudrate, 0);
        QVERIFY(end.GetHeader == nullptr && end.SetHeader == nullptr &&
                end.LabelPrinter == nullptr);
        QCOMPARE(end.Family, ardevo::ProtocolFamily::None);
    }

    void everyRowFollowsItsFamily() {
        for (std::size_t i = 0; i < ardevo::kBalanceModelRows; ++i) {
            const BalanceModel& row = BalanceModels[i];
            // The order of the table decides the family here, so a new print-key model must raise
            // this 8 and the index 8 used below.
            const bool printKey = i < 8;
            QCOMPARE(row.Family,
                     printKey ? ardevo::ProtocolFamily::PrintKey : ardevo::ProtocolFamily::Command);
            QCOMPARE(row.Defaults, printKey ? ardevo::kPrintKeyDefaults : ardevo::kCommandDefaults);
            QCOMPARE(row.MaxHeaderLength, printKey ? 26 : 24);
            QVERIFY(row.LabelPrinter != nullptr);
            QVERIFY(row.LabelPrinter("anything"));
            // A row has both header operations or neither; the two families never share one.
            QCOMPARE(row.GetHeader == nullptr, row.SetHeader == nullptr);
            if (row.GetHeader != nullptr) {
                // The first row of each family, 0 and 8, serves as the reference. A row that has
                // header operations must use the same function as its own family's first row.
                QVERIFY(row.GetHeader == BalanceModels[printKey ? 0 : 8].GetHeader);
                QVERIFY(row.GetHeader != BalanceModels[printKey ? 8 : 0].GetHeader);
            }
        }
    }

    void lookup_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << "RA"
                               << "RA";
        QTest::newRow("lower case") << "ra"
                                    << "RA";
        QTest::newRow("first letter capital") << "Ra"
                                              << "RA";
        QTest::newRow("mixed case with underscore") << "vhq_y"
                                                    << "VHQ_Y";
        QTest::newRow("command family") << "olyn"
                                        << "OLYN";
        QTest::newRow("empty name") << ""
                                    << "";
        // The entry exists in the table, so this fails if the search compares names before it
        // checks for the end.
        QTest::newRow("the terminator is never compared") << "END"
                                                          << "";
        QTest::newRow("terminator in lower case") << "end"
                                                  << "";
        // FindModel does not trim; a caller with padded input has to do that first.
        QTest::newRow("trailing blank") << "MYD "
                                        << "";
        // OLPN, OLDN and OLYN start with these letters, but only a whole name is a match.
        QTest::newRow("prefix only") << "OL"
                                     << "";
        QTest::newRow("longer name") << "317 (Label)"
                                     << "";
        QTest::newRow("not in catalogue") << "OQ"
                                          << "";
    }

    void lookup() {
        QFETCH(QString, name);
        QFETCH(QString, found);
        const BalanceModel* row = ardevo::FindModel(name.toStdString());
        // A null row becomes a null QString, which compares equal to the empty text expected for a
        // name that isn't found.
        QCOMPARE(row ? QString(row->Name) : QString(), found);
        ardevo::MemoryProfile profile;
        CSettings settings(profile);
        settings.StoreModel(name.toStdString(), false);
        // Pointers are compared, not names: both ways must lead to the same table entry, or both
        // to none.
        QCOMPARE(settings.CurrentModel(), row);
    }

    void familyDefaults_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("databits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopbits");
        QTest::addColumn<int>("handshake");
        QTest::addColumn<int>("maxLength");
        // The numbers are written out on purpose. The family test compares rows with named
        // constants and would not notice if a constant itself changed.
        QTest::newRow("MYD: command family") << "MYD" << 2400 << 7 << 2 << 0 << 2 << 24;
        QTest::newRow("317: print-key family") << "317" << 9600 << 8 << 0 << 0 << 0 << 26;
    }

    void familyDefaults() {
        QFETCH(QString, name);
        const BalanceModel* row = ardevo::FindModel(name.toStdString());
        // Ends the test here if the name is missing, since the lines below dereference the row.
        QVERIFY(row != nullptr);
        QTEST(row->Defaults.Baudrate, "baud");
        QTEST(row->Defaults.Databits, "databits");
        QTEST(row->Defaults.Parity, "parity");
        QTEST(row->Defaults.Stopbits, "stopbits");
        QTEST(row->Defaults.Handshake, "handshake");
        QTEST(row->MaxHeaderLength, "maxLength");
    }

    // Without a model, or with one the catalogue lacks, nothing is sent and nothing changes.
    void dispatchWithoutAModel_data() {
        QTest::addColumn<QString>("model");
        QTest::newRow("no model") << "";
        QTest::newRow("unknown model") << "XYZ";
        QTest::newRow("terminator name") << "END";
    }

    void dispatchWithoutAModel() {
        QFETCH(QString, model);
        ardevo::MemoryProfile profile;
        CSettings settings(profile);
        settings.StoreModel(model.toStdString(), false);
        // With a port stored, the lack of a model is the only thing left that can make the calls
        // below fail.
        settings.StorePort("COM1");
        HeaderLines lines = {"a", "b", "c", "d", "e"};
        // The copy shows whether a failed GetHeader has overwritten the caller's lines.
        const HeaderLines before = lines;
        QVERIFY(!settings.GetHeader(lines));
        QVERIFY(lines == before);
        QVERIFY(!settings.SetHeader(lines));
        // The port was not left open, and LastError of 0 shows that no failed attempt to open it
        // was recorded either.
        QVERIFY(!settings.GetSerialPort().IsOpen());
        QCOMPARE(settings.GetSerialPort().LastError, 0u);
    }
};

QTEST_APPLESS_MAIN(ModelsTest)
#include "tst_models.moc"
