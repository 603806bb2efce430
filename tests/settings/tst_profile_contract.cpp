// The one Profile contract, run against the memory profile and the settings file; the registry
// runs the same rows under Wine (tests/win32). The file is read back by a second profile object,
// so what is checked is what reached the disk.

#include <QtTest>
#include <memory>

#include "profile_contract.h"
#include "settings/ini/file_profile.h"
#include "settings/memory_profile.h"

using ardevo::test::ProfileContractRows;
using ardevo::test::StoreKind;

class ProfileContractTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void contract_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("row");
        const auto rows = ProfileContractRows();
        for (const char* backend : {"memory", "file"}) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                QTest::addRow("%s: %s", backend, rows[i].name.c_str()) << backend << int(i);
            }
        }
    }
    void contract() {
        QFETCH(QString, backend);
        QFETCH(int, row);
        const auto c = ProfileContractRows()[static_cast<std::size_t>(row)];
        std::string read;
        if (backend == "memory") {
            ardevo::MemoryProfile profile;
            c.write(profile);
            read = c.read(profile);
            QCOMPARE(read, c.Expected(StoreKind::Typed));
            return;
        }
        // A file per row: QSettings caches a file by path, size and modification time.
        const std::string path = m_dir.filePath(QString("row-%1.conf").arg(row)).toStdString();
        c.write(*ardevo::FileProfile::AtPath(path));
        read = c.read(*ardevo::FileProfile::AtPath(path));
        QCOMPARE(read, c.Expected(StoreKind::Text));
    }
};

QTEST_GUILESS_MAIN(ProfileContractTest)
#include "tst_profile_contract.moc"
