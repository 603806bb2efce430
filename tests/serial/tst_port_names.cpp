// What a COM name means on Linux: exact names only; ARDEVO_PORTS before the profile's "Ports"
// section before automatic assignment; descriptions; the machine's own device listings.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QTemporaryDir>
#include <QtTest>
#include <regex>
#include <thread>

#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/device_list.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"
#include "settings/memory_profile.h"
#include "settings/port_assignments.h"

using ardevo::serialio::DevicePortMap;
using ardevo::serialio::SerialDevice;
using ardevo::test::ScopedEnv;

namespace {

// The name of the environment variable and the profile section, shared by the set-up steps and the
// expected "Ports/COMn=path" records below.
const char* const kPorts = ardevo::serialio::kPortsVariable;
const char* const kSection = ardevo::kSectionPorts;

// One run's map over a profile's lasting assignments (or none), listing the given devices in
// place of the machine's, with the system consoles of `consoles` (none by default).
struct MapRig {
    // Without a profile, `lasting` stays null and the map gets a null pointer, so assignments have
    // nowhere to be written. The listing callback captures `this`, so a rig must stay where it was
    // built: a copied or moved one would still list the devices of the old object. The callback
    // returns a copy of `devices` at each call.
    explicit MapRig(std::vector<SerialDevice> listed, ardevo::MemoryProfile* profile = nullptr,
                    const std::string& consoles = "")
        : devices(std::move(listed)),
          lasting(profile != nullptr ? std::make_unique<ardevo::ProfilePortAssignments>(*profile)
                                     : nullptr),
          map(
              lasting.get(), [this] { return devices; }, consoles) {}
    std::string Resolve(const std::string& name) { return map.ResolvePortDevice(name); }
    std::string Describe(const std::string& name) { return map.DescribePort(name); }

    // The order of these members matters: they are built as declared, and `map` is given
    // `lasting.get()` and a callback that reads `devices`. With `map` first, it would receive a
    // pointer that is not set yet. Destruction runs the other way, so the map goes before what it
    // refers to.
    std::vector<SerialDevice> devices;
    std::unique_ptr<ardevo::ProfilePortAssignments> lasting;
    DevicePortMap map;
};

// Product and serial number are fixed, so tests vary just the node and the by-id path; an empty
// `byId` stands for an adapter that has no such link.
SerialDevice Usb(const std::string& node, const std::string& byId) {
    return {node, byId, "FT232R USB UART", "A1B2C3"};
}

}  // namespace

class TestPortNames : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. A value set in the shell
    // that starts the tests would otherwise take numbers and shift the automatic ones expected
    // below.
    void init() { unsetenv(kPorts); }
    void cleanupTestCase() { init(); }

    void onlyExactNamesHaveANumber_data() {
        QTest::addColumn<QString>("name");
        // A number of 0 means "not a port name". The accepted range is 1 to 100, and the rows sit
        // on both edges: COM0 and COM101 give 0, COM1 and COM100 give their numbers.
        QTest::addColumn<int>("number");
        QTest::newRow("COM1") << "COM1" << 1;
        QTest::newRow("COM42") << "COM42" << 42;
        QTest::newRow("COM100") << "COM100" << 100;
        QTest::newRow("COM0 is below the range") << "COM0" << 0;
        QTest::newRow("COM101 is above the range") << "COM101" << 0;
        QTest::newRow("COM1000") << "COM1000" << 0;
        QTest::newRow("leading zero") << "COM01" << 0;
        QTest::newRow("suffix") << "COM1x" << 0;
        QTest::newRow("path behind the name") << "COM1/../x" << 0;
        QTest::newRow("device path") << "/dev/ttyS0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("bare COM") << "COM" << 0;
        QTest::newRow("lowercase") << "com1" << 0;
        QTest::newRow("mixed case") << "Com1" << 0;
        QTest::newRow("sign") << "COM+1" << 0;
        QTest::newRow("negative") << "COM-1" << 0;
        QTest::newRow("leading space") << " COM1" << 0;
        QTest::newRow("trailing space") << "COM1 " << 0;
        QTest::newRow("device-namespace prefix") << "\\\\.\\COM1" << 0;
    }
    void onlyExactNamesHaveANumber() {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(ardevo::ParseComNumber(name.toStdString()), number);
        // The way back is checked for valid names alone, since 0 has no name. It proves that
        // number and name map one to one: "COM42" gives 42, and 42 gives "COM42".
        if (number != 0) {
            QCOMPARE(ardevo::ComName(number), name.toStdString());
        }
    }

    // Whatever the variable, the profile or the devices say, an inexact name opens nothing.
    void inexactNamesNeverResolve_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"COM0", "COM101", "COM01", "COM1x", "COM1/../x", "/dev/ttyS0", "", "com1"}) {
            // The empty name gets a readable row tag, because its own text would leave the row
            // unnamed in the results.
            QTest::newRow(*name ? name : "empty") << QString(name);
        }
    }
    void inexactNamesNeverResolve() {
        QFETCH(QString, name);
        const std::string n = name.toStdString();
        ardevo::test::PtyPair pty;
        // The exact name COM1 leads to the same real terminal. For "COM01" the variable reads
        // "COM01=<slave>;COM1=<slave>", so a parser that took "COM01" for COM1 would find a device
        // that opens, and the test would notice.
        ScopedEnv env(kPorts, n + "=" + pty.SlavePath() + ";COM1=" + pty.SlavePath());
        ardevo::MemoryProfile profile;
        profile.WriteProfileString(kSection, n, pty.SlavePath());
        MapRig rig({Usb("/dev/ttyUSB0", "")}, &profile);
        QCOMPARE(rig.Resolve(n), std::string());
        QCOMPARE(rig.Describe(n), std::string());
        CSerialPort port;
        // Makes `Open` look names up in this rig's map, with its prepared variable, profile and
        // device. The expected results are "not found" and "missing", as opposed to "in use" or
        // "access denied".
        port.SetPortMap(&rig.map);
        QCOMPARE(port.Open(n, 0, 0), ardevo::kErrorFileNotFound);
        QCOMPARE(CSerialPort::Probe(n, rig.map), ardevo::kProbeMissing);
    }

    void variableAssignsForOneRun_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("name");
        // An empty path in a row means that the name must resolve to nothing.
        QTest::addColumn<QString>("path");
        QTest::newRow("first entry") << "COM7=/dev/pts/3;COM8=/dev/ttyUSB0"
                                     << "COM7"
                                     << "/dev/pts/3";
        QTest::newRow("second entry") << "COM7=/dev/pts/3;COM8=/dev/ttyUSB0"
                                      << "COM8"
                                      << "/dev/ttyUSB0";
        QTest::newRow("first of a repeated name wins") << "COM7=/dev/a;COM7=/dev/b"
                                                       << "COM7"
                                                       << "/dev/a";
        QTest::newRow("empty entries are skipped") << ";;COM2=/dev/x;"
                                                   << "COM2"
                                                   << "/dev/x";
        QTest::newRow("relative path is refused") << "COM2=dev/x"
                                                  << "COM2"
                                                  << "";
        QTest::newRow("entry without a path") << "COM2="
                                              << "COM2"
                                              << "";
        QTest::newRow("entry without =") << "COM2"
                                         << "COM2"
                                         << "";
        QTest::newRow("inexact name in the variable") << "COM02=/dev/x"
                                                      << "COM2"
                                                      << "";
        QTest::newRow("name not in the variable") << "COM7=/dev/pts/3"
                                                  << "COM6"
                                                  << "";
        // The entry is split at its first "=", so "COM3=/dev/a=b" gives the name COM3 and the path
        // "/dev/a=b".
        QTest::newRow("path with = in it") << "COM3=/dev/a=b"
                                           << "COM3"
                                           << "/dev/a=b";
    }
    void variableAssignsForOneRun() {
        QFETCH(QString, variable);
        QFETCH(QString, name);
        QFETCH(QString, path);
        ScopedEnv env(kPorts, variable.toStdString());
        // No devices and no profile: otherwise automatic assignment could answer for COM2 and hide
        // that the variable's entry was refused.
        MapRig rig({});
        QCOMPARE(rig.Resolve(name.toStdString()), path.toStdString());
    }

    void variableBeforeProfileBeforeAutomatic() {
        ardevo::MemoryProfile profile;
        profile.WriteProfileString(kSection, "COM3", "/dev/from-profile");
        MapRig rig({Usb("/dev/ttyUSB9", "")}, &profile);
        QCOMPARE(rig.Resolve("COM3"), std::string("/dev/from-profile"));
        {
            // The variable is set while the rig already exists and has resolved COM3, so the map
            // must look at it at each call rather than once when built. When the block ends, the
            // profile's entry has to show through again.
            ScopedEnv env(kPorts, "COM3=/dev/from-variable");
            QCOMPARE(rig.Resolve("COM3"), std::string("/dev/from-variable"));
        }
        QCOMPARE(rig.Resolve("COM3"), std::string("/dev/from-profile"));
        // The device takes the lowest number that neither names.
        QCOMPARE(rig.Resolve("COM1"), std::string("/dev/ttyUSB9"));
        // The single listed device already has COM1, so nothing is left for COM2.
        QCOMPARE(rig.Resolve("COM2"), std::string());
        // The profile is changed behind the map's back, after COM1 went to ttyUSB9. The new entry
        // must win at the next call, so an automatic assignment may not be remembered ahead of the
        // profile.
        profile.WriteProfileString(kSection, "COM1", "/dev/user-choice");
        QCOMPARE(rig.Resolve("COM1"), std::string("/dev/user-choice"));
    }

    void automaticAssignmentIsWrittenToTheProfile() {
        ardevo::MemoryProfile profile;
        profile.WriteProfileString(kSection, "COM2", "/dev/absent-adapter");  // reserved, absent
        ScopedEnv env(kPorts, "COM1=/dev/pts/77");
        MapRig rig({Usb("/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0"),
                    {"/dev/ttyS0", "", "", ""},
                    {"/dev/ttyACM0", "", "", ""}},
                   &profile);
        // Drops the set-up entry for COM2 from the record, so that `Writes` shows just what the
        // map itself writes.
        profile.ClearWrites();
        // COM9 belongs to nobody, yet asking for it is enough to number the listed devices:
        // assignment covers the whole list, not the name asked for.
        QCOMPARE(rig.Resolve("COM9"), std::string());
        // Listed in node order: ttyACM0, ttyS0, ttyUSB1; COM1 and COM2 are taken.
        QCOMPARE(profile.Writes(), (std::vector<std::string>{
                                       "Ports/COM3=/dev/ttyACM0", "Ports/COM4=/dev/ttyS0",
                                       "Ports/COM5=/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0"}));
        QCOMPARE(rig.Resolve("COM5"), std::string("/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0"));
        // At the next run, a device that the profile already names keeps its number and is not
        // written again.
        profile.ClearWrites();
        // The profile now names COM2 to COM5 and the variable still holds COM1. ttyS0 is found at
        // COM4 and stays there; ttyUSB4 is new and gets COM6. The devices of COM3 and COM5 are
        // absent now, but their numbers stay reserved for their return.
        MapRig next({{"/dev/ttyS0", "", "", ""}, {"/dev/ttyUSB4", "", "", ""}}, &profile);
        QCOMPARE(next.Resolve("COM4"), std::string("/dev/ttyS0"));
        QCOMPARE(next.Resolve("COM6"), std::string("/dev/ttyUSB4"));
        QCOMPARE(profile.Writes(), (std::vector<std::string>{"Ports/COM6=/dev/ttyUSB4"}));
    }

    void automaticAssignmentWithoutProfileStaysInMemory() {
        MapRig rig({{"/dev/ttyUSB10", "", "", ""}, {"/dev/ttyUSB2", "", "", ""}});
        // The digits in a node name are compared as a number: ttyUSB2 comes before ttyUSB10,
        // although plain text order would put "10" first.
        QCOMPARE(rig.Resolve("COM1"), std::string("/dev/ttyUSB2"));
        QCOMPARE(rig.Resolve("COM2"), std::string("/dev/ttyUSB10"));
        QCOMPARE(rig.Resolve("COM3"), std::string());
    }

    void deviceNamedByTheVariableGetsNoSecondName() {
        ardevo::test::PtyPair pty;
        ScopedEnv env(kPorts, "COM9=" + pty.SlavePath());
        // The same terminal is both named by the variable and listed as a device. It has COM9
        // already, so COM1 must stay empty instead of becoming a second way to it.
        MapRig rig({{pty.SlavePath(), "", "", ""}});
        QCOMPARE(rig.Resolve("COM1"), std::string());
        QCOMPARE(rig.Resolve("COM9"), pty.SlavePath());
    }

    // The kernel console's line is no balance: Read would write "I4" to the console. It gets
    // no automatic number, and opens only where a name is given to it on purpose.
    void systemConsoleGetsNoAutomaticNumber_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("listed by name") << true;
        // Here the consoles file carries a name that matches no device, so the console can be
        // recognised just by its major and minor numbers.
        QTest::newRow("listed by device number only") << false;
    }
    void systemConsoleGetsNoAutomaticNumber() {
        QFETCH(bool, byName);
        ardevo::test::PtyPair console;
        ardevo::test::PtyPair adapter;
        struct stat st {};
        QCOMPARE(stat(console.SlavePath().c_str(), &st), 0);
        QTemporaryDir dir;
        const QString consoles = dir.filePath("consoles");
        QFile file(consoles);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // `substr(5)` cuts off "/dev/", as the consoles file holds names without it: "/dev/pts/3"
        // becomes "pts/3".
        const std::string name = byName ? console.SlavePath().substr(5) : "ttyX9";
        // One line in the layout of /proc/consoles: name, flags, then major:minor. The numbers
        // come from `st_rdev`, which identifies the device itself, not the file system its node
        // lies on.
        file.write(QByteArray::fromStdString(name + "                -W- (EC  p a)    " +
                                             std::to_string(major(st.st_rdev)) + ":" +
                                             std::to_string(minor(st.st_rdev)) + "\n"));
        // QFile buffers what is written; closing puts the line on disk before the map reads the
        // file by its path.
        file.close();
        ardevo::MemoryProfile profile;
        MapRig rig({{console.SlavePath(), "", "", ""}, {adapter.SlavePath(), "", "", ""}}, &profile,
                   consoles.toStdString());
        // The console is listed along with the adapter, yet the adapter gets COM1 and COM2 stays
        // empty: a skipped console uses up no number. The record of writes confirms that it did
        // not reach the profile either.
        QCOMPARE(rig.Resolve("COM1"), adapter.SlavePath());
        QCOMPARE(rig.Resolve("COM2"), std::string());
        QCOMPARE(profile.Writes(), (std::vector<std::string>{"Ports/COM1=" + adapter.SlavePath()}));
        // Named on purpose, it is offered.
        ScopedEnv env(kPorts, "COM7=" + console.SlavePath());
        QCOMPARE(rig.Resolve("COM7"), console.SlavePath());
    }

    void descriptionsNameDeviceProductAndSerial() {
        MapRig rig({Usb("/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0"),
                    {"/dev/ttyS0", "", "", ""}});
        // ttyS0 sorts before ttyUSB1, so it is COM1 although it was listed second. With no by-id
        // path, product or serial number, the description is the bare node, without empty brackets
        // or dashes.
        QCOMPARE(rig.Describe("COM1"), std::string("/dev/ttyS0"));
        QCOMPARE(rig.Describe("COM2"),
                 std::string("/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0 (/dev/ttyUSB1) - "
                             "FT232R USB UART - S/N A1B2C3"));
        QCOMPARE(rig.Describe("COM3"), std::string());
        ScopedEnv env(kPorts, "COM3=/dev/pts/5");
        // A path from the variable that matches no listed device has no further details, so the
        // path alone is the description.
        QCOMPARE(rig.Describe("COM3"), std::string("/dev/pts/5"));
    }

    // Two threads resolving names on one map while it assigns new devices: every device gets
    // one number, written once, and both threads see the same assignment.
    void assignmentIsSafeWhenTwoThreadsResolve() {
        ardevo::MemoryProfile profile;
        std::vector<SerialDevice> devices;
        // Twelve devices run past ttyUSB9, so the final check also covers numeric order: ttyUSB10
        // must be COM11, not COM3.
        for (int i = 0; i < 12; ++i) {
            devices.push_back({"/dev/ttyUSB" + std::to_string(i), "", "", ""});
        }
        MapRig rig(devices, &profile);
        std::vector<std::string> seen[2];
        auto sweep = [&rig](std::vector<std::string>& out) {
            for (int round = 0; round < 20; ++round) {
                // Dropping the snapshot in each round keeps one thread listing devices anew while
                // the other may be in the middle of resolving. Each thread fills its own vector,
                // and `devices` is not changed while they run, so the map is what the two contend
                // for.
                rig.map.InvalidateDeviceSnapshot();
                for (int n = ardevo::kFirstComNumber; n <= ardevo::kLastComNumber; ++n) {
                    out.push_back(rig.Resolve(ardevo::ComName(n)));
                }
            }
        };
        // `std::thread` copies its arguments; `std::ref` lets the sweep fill the vector that is
        // compared later.
        std::thread first(sweep, std::ref(seen[0]));
        std::thread second(sweep, std::ref(seen[1]));
        first.join();
        second.join();
        // Compared element by element from the first round on, so a thread that saw a
        // half-finished assignment would differ. The vectors may be read here because both threads
        // have been joined.
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(profile.Writes().size(), devices.size());
        for (int n = 1; n <= 12; ++n) {
            QCOMPARE(rig.Resolve(ardevo::ComName(n)), "/dev/ttyUSB" + std::to_string(n - 1));
        }
    }

    // The listing of this machine: no virtual console, no ptmx, no phantom 8250 port; the
    // udev and /sys listings agree.
    void machineListingsHoldOnlyRealPorts() {
        // These two calls read the real machine, not a rig. Where it has no serial ports both
        // lists are empty and the checks pass.
        const auto fromUdev = ardevo::serialio::ListSerialDevices();
        const auto fromSysfs = ardevo::serialio::ListSerialDevicesFromSysfs();
        // `regex_match` needs the whole name to fit: "/dev/tty1" and "/dev/tty" match, while
        // "/dev/ttyS0" does not because of its "S".
        const std::regex virtualTty("/dev/(tty[0-9]*|console|ptmx)");
        QStringList nodes;
        for (const SerialDevice& d : fromUdev) {
            QVERIFY2(!std::regex_match(d.node, virtualTty), d.node.c_str());
            nodes << QString::fromStdString(d.node);
        }
        QStringList sysfsNodes;
        for (const SerialDevice& d : fromSysfs) {
            sysfsNodes << QString::fromStdString(d.node);
        }
        // The lists must agree in order as well as in content, as automatic numbers follow the
        // order of the nodes.
        QCOMPARE(nodes, sysfsNodes);
        for (const SerialDevice& d : fromSysfs) {
            const std::string name = d.node.substr(5);
            QFile type(QString::fromStdString("/sys/class/tty/" + name + "/type"));
            // Drivers outside the kernel's serial core, such as those of USB adapters, have no
            // `type` file, and those devices are passed over. Where it exists, "0" means that no
            // UART was found behind the node; the file ends in a newline, hence `trimmed`.
            if (type.open(QIODevice::ReadOnly)) {
                QVERIFY2(type.readAll().trimmed() != "0", d.node.c_str());
            }
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included after the
// class because `Q_OBJECT` stands in a source file and the generated code needs the full class
// definition.
QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_port_names.moc"
