// The live port list: which names a look lists, that a listed name is not opened again, that
// the selection survives its device, and how the devices read; real pseudo-terminals for the
// presence test of the serial layer.

#include <QtTest>
#include <map>
#include <set>

#include "app/texts.h"
#include "pty_pair.h"
#include "serial/device_events.h"
#include "serial/port_list.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"

using namespace ardevo;
using ardevo::test::ScopedEnv;

namespace {

// A machine with ports that tests plug in and pull out; it counts what the list opens.
struct FakeMachine {
    std::map<std::string, int> ports;  // name -> probe answer
    std::map<std::string, std::string> devices;
    std::vector<std::string> opened;
    // The three functions probe a name, tell whether it is present and describe its device, and
    // only the probe writes to `opened`. They capture this machine by pointer, so it must outlive
    // the survey, and a port plugged in or pulled out afterwards shows up in a survey taken
    // earlier.
    PortSurvey Survey() {
        return {[this](const std::string& name) {
                    opened.push_back(name);
                    const auto it = ports.find(name);
                    // A name that is not in the map probes as missing, so erasing a port changes
                    // both its presence and its probe answer.
                    return it == ports.end() ? kProbeMissing : it->second;
                },
                [this](const std::string& name) { return ports.count(name) != 0; },
                [this](const std::string& name) { return devices[name]; }};
    }
};

// Only the names ARDEVO_PORTS gives; the machine's own serial ports stay out of it.
serialio::DevicePortMap NoMachineDevices() {
    return serialio::DevicePortMap(nullptr, [] { return std::vector<serialio::SerialDevice>{}; });
}

// Flattens the list to strings in its own order, with a mark on ports that are not present, so one
// comparison checks membership, order and presence together.
QStringList Names(const PortList& list) {
    QStringList names;
    for (const ListedPort& port : list.Ports()) {
        // The + binds tighter than the <<, so name and mark go in as one element.
        names << QString::fromStdString(port.name) + (port.present ? "" : " (gone)");
    }
    return names;
}

}  // namespace

// The tests on FakeMachine exercise PortList without any device; the later ones put a real
// DevicePortMap under it or test that map directly.
class TstPortList : public QObject {
    Q_OBJECT
private slots:

    void discoverListsAllButMissingInNumberOrder() {
        FakeMachine machine;
        // The map sorts its keys as text, which gives COM100, COM3, COM7. The order expected below
        // can therefore come only from sorting by number.
        machine.ports = {{"COM7", kProbeInUse}, {"COM3", kProbeFree}, {"COM100", kProbeOther}};
        PortList list;
        list.Discover(machine.Survey());
        QCOMPARE(Names(list), (QStringList{"COM3", "COM7", "COM100"}));
        // Discovery opens 100 names to find these three ports, since it does not ask for presence
        // first.
        QCOMPARE(int(machine.opened.size()), 100);
        // Index 1 is COM7 after sorting; a port in use is listed and keeps its probe answer.
        QCOMPARE(list.Ports()[1].probe, kProbeInUse);
    }

    void lookListsWithoutOpening() {
        FakeMachine machine;
        machine.ports = {{"COM7", kProbeInUse}, {"COM3", kProbeFree}};
        // The machine does have a text for COM7, so an empty device in the list shows that the
        // look did not take it.
        machine.devices["COM7"] = "USB serial (FT232R)";
        PortList list;
        QVERIFY(list.Look(machine.Survey()));
        QVERIFY(machine.opened.empty());
        QCOMPARE(Names(list), (QStringList{"COM3", "COM7"}));
        QVERIFY(list.Ports()[1].device.empty());      // listing the devices waits too
        QCOMPARE(list.Ports()[1].probe, kProbeFree);  // not known before it is opened
        machine.ports.clear();
        // The list goes from two ports to none and the answer is still false: it tells whether the
        // look found ports, not whether the list changed.
        QVERIFY(!list.Look(machine.Survey()));
        QVERIFY(list.Ports().empty());
    }

    void refreshOpensOnlyNewNames() {
        FakeMachine machine;
        machine.ports = {{"COM3", kProbeFree}};
        PortList list;
        list.Discover(machine.Survey());
        // Drops the 100 names that discovery opened, so that what follows counts the opens of the
        // refresh alone.
        machine.opened.clear();
        // The second argument is the selected name. False means that the list is as it was.
        QVERIFY(!list.Refresh(machine.Survey(), "COM3"));
        QVERIFY(machine.opened.empty());
        machine.ports["COM5"] = kProbeFree;
        machine.devices["COM5"] = "USB serial (FT232R)";
        QVERIFY(list.Refresh(machine.Survey(), "COM3"));
        // COM3 is already listed and present, so the new name is the only one opened.
        QCOMPARE(machine.opened, std::vector<std::string>{"COM5"});
        QCOMPARE(Names(list), (QStringList{"COM3", "COM5"}));
        // Unlike a look, a refresh fetches the device text along with the probe.
        QCOMPARE(list.Ports()[1].device, std::string("USB serial (FT232R)"));
    }

    void newNameThatProbesMissingIsNotListed() {
        FakeMachine machine;
        PortList list;
        list.Discover(machine.Survey());
        // Present for a look, gone when opened: the probe decides, as at start.
        auto survey = machine.Survey();
        // Only the presence answer is replaced. The probe still searches the empty `ports` map and
        // reports COM9 missing, so the two disagree on purpose.
        survey.present = [](const std::string& name) { return name == "COM9"; };
        QVERIFY(!list.Refresh(survey, ""));
        QVERIFY(list.Ports().empty());
    }

    // Some device maps lag behind (Wine's has no entry for a mapped port): a listed port that
    // still opens stays.
    void listedPortThatStillOpensStays() {
        FakeMachine machine;
        machine.ports = {{"COM3", kProbeFree}};
        PortList list;
        list.Discover(machine.Survey());
        machine.opened.clear();
        auto survey = machine.Survey();
        // Every name now looks absent while the probe still finds COM3 free.
        survey.present = [](const std::string&) { return false; };
        QVERIFY(!list.Refresh(survey, ""));
        QCOMPARE(Names(list), QStringList{"COM3"});
        // One open settles the doubt about a listed port that looks absent.
        QCOMPARE(machine.opened, std::vector<std::string>{"COM3"});
    }

    // `keep` is the selection handed to the refresh, and `after` is the list expected once COM4
    // has been pulled out.
    void vanishedPortGoesUnlessSelected_data() {
        QTest::addColumn<QString>("keep");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("not selected, dropped") << "COM3" << QStringList{"COM3"};
        QTest::newRow("selected, kept as gone") << "COM4" << QStringList{"COM3", "COM4 (gone)"};
        QTest::newRow("nothing selected") << "" << QStringList{"COM3"};
    }
    void vanishedPortGoesUnlessSelected() {
        QFETCH(QString, keep);
        QFETCH(QStringList, after);
        FakeMachine machine;
        machine.ports = {{"COM3", kProbeFree}, {"COM4", kProbeFree}};
        PortList list;
        list.Discover(machine.Survey());
        machine.ports.erase("COM4");
        // True in the selected row as well: COM4 stays listed there, but its change from present
        // to gone counts as a change.
        QVERIFY(list.Refresh(machine.Survey(), keep.toStdString()));
        QCOMPARE(Names(list), after);
    }

    void goneSelectionComesBackAndIsOpenedOnce() {
        FakeMachine machine;
        machine.ports = {{"COM4", kProbeFree}};
        PortList list;
        list.Discover(machine.Survey());
        machine.ports.clear();
        // Leaves COM4 in the list as a gone entry, the starting point for its return.
        list.Refresh(machine.Survey(), "COM4");
        QCOMPARE(Names(list), QStringList{"COM4 (gone)"});
        machine.opened.clear();
        // It comes back with another answer than the kProbeFree it had at first, so the check on
        // `probe` below fails if the old answer is kept.
        machine.ports["COM4"] = kProbeInUse;
        QVERIFY(list.Refresh(machine.Survey(), "COM4"));
        QCOMPARE(Names(list), QStringList{"COM4"});
        QCOMPARE(machine.opened, std::vector<std::string>{"COM4"});
        QCOMPARE(list.Ports()[0].probe, kProbeInUse);
        // Once the user picks another, the gone name goes.
        machine.ports.clear();
        // COM4 is gone again but still selected, so the next refresh differs from this one in the
        // selection alone.
        list.Refresh(machine.Survey(), "COM4");
        // COM1 does not exist on this machine and selecting it does not list it; the change
        // reported is the removal of COM4.
        QVERIFY(list.Refresh(machine.Survey(), "COM1"));
        QVERIFY(list.Ports().empty());
    }

    void openListText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("text");
        QTest::newRow("with device")
            << "COM3"
            << "USB serial (FT232R)" << QString::fromUtf8("COM3 — USB serial (FT232R)");
        // Without a device the name stands alone, with no dash after it.
        QTest::newRow("without device") << "COM12"
                                        << ""
                                        << "COM12";
    }
    void openListText() {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QFETCH(QString, text);
        const ListedPort port{name.toStdString(), device.toStdString(), kProbeFree, true};
        QCOMPARE(QString::fromStdString(OpenListText(port)), text);
    }

    void deviceTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("product");
        // Kind and language travel as plain ints; the test casts the kind back to its enum.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        const int en = kLanguageEnglish, de = kLanguageGerman;
        using K = PortDeviceKind;
        QTest::newRow("USB with chip") << int(K::Usb) << "FT232R" << en << "USB serial (FT232R)";
        QTest::newRow("USB, German") << int(K::Usb) << "FT232R" << de << "USB-Seriell (FT232R)";
        QTest::newRow("USB without product") << int(K::Usb) << "" << en << "USB serial";
        QTest::newRow("on-board port") << int(K::Uart) << "" << de << "Serielle Schnittstelle";
        QTest::newRow("pseudo-terminal") << int(K::PseudoTerminal) << "" << en << "Pseudo-terminal";
        QTest::newRow("nothing behind the name") << int(K::None) << "" << en << "";
    }
    void deviceTexts() {
        QFETCH(int, kind);
        QFETCH(QString, product);
        QFETCH(int, language);
        QFETCH(QString, text);
        // This global keeps its value after the row, so a test that compares device texts has to
        // set the language itself.
        g_languageId = language;
        const PortDevice device{static_cast<PortDeviceKind>(kind), product.toStdString()};
        QCOMPARE(QString::fromStdString(PortDeviceText(device)), text);
    }

    void devicesAreDescribedFromTheListing_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        using K = PortDeviceKind;
        // The text built from this already says "USB serial", so "FT232R USB UART" is cut to
        // "FT232R" and reads "USB serial (FT232R)".
        QTest::newRow("FTDI drops the repeated words")
            << "/dev/ttyUSB0"
            << "FT232R USB UART" << int(K::Usb) << "FT232R";
        // Here the same words stand inside the name, and it comes through whole.
        QTest::newRow("CP210x keeps its words")
            << "/dev/ttyUSB1"
            << "CP2102 USB to UART Bridge Controller" << int(K::Usb)
            << "CP2102 USB to UART Bridge Controller";
        // With no product to go by, the node name alone makes this a USB device.
        QTest::newRow("ACM without product") << "/dev/ttyACM0"
                                             << "" << int(K::Usb) << "";
        QTest::newRow("on-board UART") << "/dev/ttyS0"
                                       << "" << int(K::Uart) << "";
    }
    void devicesAreDescribedFromTheListing() {
        QFETCH(QString, node);
        QFETCH(QString, product);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // The second and fourth fields are the same for all rows, so node and product account for
        // the differences in the result.
        const serialio::SerialDevice device{node.toStdString(), "", product.toStdString(), "1"};
        ScopedEnv env(serialio::kPortsVariable, "");
        // No system consoles: where /proc/consoles lists ttyS0 it would get no number.
        serialio::DevicePortMap map(
            nullptr, [device] { return std::vector{device}; }, "");
        // The one listed device gets the first number, which is why COM1 finds it.
        const PortDevice described = map.DescribePortDevice("COM1");
        QCOMPARE(int(described.kind), kind);
        QCOMPARE(QString::fromStdString(described.product), shown);
    }

    // The presence look of the serial layer, against a real device that comes and goes.
    void presenceFollowsAPseudoTerminal() {
        // Held by pointer so that the test can close the terminal halfway through, while the map
        // and the variable stay.
        auto pty = std::make_unique<ardevo::test::PtyPair>();
        QVERIFY(pty->Ok());
        ScopedEnv env(serialio::kPortsVariable, "COM4=" + pty->SlavePath());
        serialio::DevicePortMap map = NoMachineDevices();
        QVERIFY(map.PortPresent("COM4"));
        // A name with no device behind it is absent, even while another name is mapped.
        QVERIFY(!map.PortPresent("COM5"));
        QCOMPARE(int(map.DescribePortDevice("COM4").kind), int(PortDeviceKind::PseudoTerminal));
        pty.reset();  // the device node goes with the last descriptor
        // The kernel takes the node away as it releases the terminal, which on a busy machine
        // can come a little after the close returns.
        QTRY_VERIFY_WITH_TIMEOUT(!map.PortPresent("COM4"), 10000);
        // Presence and an actual open must agree that the port is gone.
        QVERIFY(CSerialPort::Probe("COM4", map) == kProbeMissing);
    }

    void presenceNeedsADeviceNotAFile() {
        // The file exists and can be opened, so a presence test that checked for no more than that
        // would accept it.
        QTemporaryFile file;
        QVERIFY(file.open());
        ScopedEnv env(serialio::kPortsVariable, "COM2=" + file.fileName().toStdString());
        QVERIFY(!NoMachineDevices().PortPresent("COM2"));
    }

    // Runs discovery through the survey the program itself uses, from the mapped name to the
    // device text in the list.
    void systemSurveyMatchesTheProbe() {
        ardevo::test::PtyPair pty;
        ScopedEnv env(serialio::kPortsVariable, "COM6=" + pty.SlavePath());
        serialio::DevicePortMap map = NoMachineDevices();
        // The text expected below is the English one, and an earlier test may have left another
        // language set.
        g_languageId = kLanguageEnglish;
        PortList list;
        list.Discover(SystemPortSurvey(map));
        QCOMPARE(Names(list), QStringList{"COM6"});
        QCOMPARE(list.Ports()[0].device, std::string("Pseudo-terminal"));
    }

    // No udev daemon runs in a test machine; the source must still open and report nothing.
    void deviceEventsWithoutEventsReportNothing() {
        const auto events = OpenDeviceEvents();
        // The source must exist even when it has nothing to tell, since the next line calls it
        // without a check.
        QVERIFY(events != nullptr);
        QVERIFY(!events->TakeEvents());
    }
};

// Creates a QCoreApplication, so the timed wait for the vanished node can process events, and
// needs no display.
QTEST_GUILESS_MAIN(TstPortList)
#include "tst_port_list.moc"
