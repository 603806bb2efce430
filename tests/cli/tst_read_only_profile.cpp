// The command line's view of the user's profile: every write stays in this run, except a new
// COM name assignment, which the next run must find.

#include <QtTest>

#include "read_only_profile.h"
#include "settings/memory_profile.h"
#include "settings/port_assignments.h"

using ardevo::cli::ReadOnlyProfile;

class TstReadOnlyProfile : public QObject {
    Q_OBJECT

private slots:
    void writesReachTheProfileOnlyForNewAssignments_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");  // what the profile holds before, "" for nothing
        QTest::addColumn<QString>("after");   // what the profile holds after the write
        const QString adapter = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
        QTest::newRow("a new COM name is kept") << "Ports"
                                                << "COM3"
                                                << "" << adapter;
        QTest::newRow("a stored COM name is not replaced") << "Ports"
                                                           << "COM3"
                                                           << "/dev/ttyS1"
                                                           << "/dev/ttyS1";
        QTest::newRow("the chosen port stays in this run") << "COMSettings"
                                                           << "COMPort"
                                                           << "COM1"
                                                           << "COM1";
        QTest::newRow("a new line setting stays in this run") << "COMSettings"
                                                              << "Baudrate"
                                                              << ""
                                                              << "";
    }
    void writesReachTheProfileOnlyForNewAssignments() {
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        QFETCH(QString, after);
        const std::string s = section.toStdString();
        const std::string e = entry.toStdString();
        const std::string written = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
        ardevo::MemoryProfile user;
        if (!stored.isEmpty()) {
            user.WriteProfileString(s, e, stored.toStdString());
        }
        ReadOnlyProfile view(user);
        QVERIFY(view.WriteProfileString(s, e, written));
        // This run sees what it wrote, wherever it went.
        QCOMPARE(view.GetProfileString(s, e, ""), written);
        QCOMPARE(user.GetProfileString(s, e, ""), after.toStdString());
    }
};

QTEST_GUILESS_MAIN(TstReadOnlyProfile)
#include "tst_read_only_profile.moc"
