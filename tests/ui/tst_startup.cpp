// Start-up and the choice of language: the program's name and settings root, both endings
// of a first start, the language button, and Qt's own texts following the language.
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_message_boxes.h"
#include "ui/qt/qt_translations.h"
#include "ui/qt/setup_app.h"
#include "window_support.h"

using namespace ardevo;
using namespace ardevo::test;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init() { g_languageId = 0; }
    void cleanup() { ui::FollowLanguageInQt(kLanguageEnglish); }

    void applicationNameIsTheFileBaseName();
    void settingsRootFollowsTheName();
    void firstStartWithoutChoice();
    void firstStartWithoutChoiceAndWithoutPort();
    void firstStartChoice_data();
    void firstStartChoice();
    void storedLanguageSkipsTheDialog();
    void unknownStoredLanguage();
    void languageButtonWithoutChoice();
    void languageDialogButtons_data();
    void languageDialogButtons();
    void standardButtonsSpeakTheLanguage_data();
    void standardButtonsSpeakTheLanguage();
    void unownedBoxLeavesWindowUsable();
    void ownedBoxCaptionAndIcon();
    void missingPortEndsTheProcess();
    void portsOpenAfterTheFirstFrame();
};

void TestStartup::applicationNameIsTheFileBaseName() {
    QCOMPARE(ui::CSetupApp::ApplicationName(), QStringLiteral("tst_startup"));
}

// This case goes through InitInstance and a real settings file instead of the rig's profile.
// XDG_CONFIG_HOME therefore has to point at the temporary directory before InitInstance runs.
void TestStartup::settingsRootFollowsTheName() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    ui::SetupServices services;
    RecordingBoxes boxes;
    services.boxes = &boxes;
    services.chooseLanguage = [] { return 0; };  // no choice: the window never shows
    services.probePort = [](const std::string& n) {
        // COM2 is the one port that exists here, so a stored COM2 can only come from the search.
        return n == "COM2" ? kProbeFree : kProbeMissing;
    };
    services.portPresent = [](const std::string& n) { return n == "COM2"; };
    services.describePort = [](const std::string&, int) { return std::string(); };
    QCOMPARE(ui::CSetupApp().InitInstance(services), 0);
    const QString file = home.path() + "/ZOLM/tst_startup.conf";
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QSettings written(file, QSettings::IniFormat);
    // With no port stored, the first one found is taken, not a COM1 that is not there.
    QCOMPARE(written.value("COMSettings/COMPort").toString(), QStringLiteral("COM2"));
    QCOMPARE(written.value("COMSettings/Baudrate").toInt(), 1200);
    // Without a choice no language is stored, not even a default.
    QVERIFY(!written.contains("Locale/LanguageID"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_startup"));
    qunsetenv("XDG_CONFIG_HOME");
}

void TestStartup::firstStartWithoutChoice() {
    // The 0 means no stored language, and with languageChoices left empty the language dialog ends
    // without a choice.
    WindowRig rig(0);
    rig.dialog = std::make_unique<ui::QtSetupWindow>(rig.Services());
    QCOMPARE(rig.dialog->DoModal(), 0);  // returns at once: nobody closes it here
    QCOMPARE(rig.languageDialogRuns, 1);
    QVERIFY(rig.dialog->EndedDuringInit());
    QVERIFY(!rig.dialog->isVisible());
    QVERIFY(!rig.profile.Has("Locale", "LanguageID"));
    QCOMPARE(g_languageId, 0);
    // The rest of the initialisation ran: settings loaded and written back, lists filled.
    for (const char* entry :
         {"COMPort", "Baudrate", "Databits", "Parity", "Stopbits", "Handshake"}) {
        QVERIFY2(rig.profile.Has("COMSettings", entry), entry);
    }
    QVERIFY(rig.profile.Has("Balance", "MaxHeaderLength"));
    // No model was picked, so none is stored, although the other settings were written with their
    // defaults.
    QVERIFY(!rig.profile.Has("Balance", "BalanceModel"));
    QCOMPARE(rig.List(1009)->CurrentText(), QStringLiteral("1200"));
    QVERIFY(rig.exitStatuses.empty());
}

void TestStartup::firstStartWithoutChoiceAndWithoutPort() {
    WindowRig rig(0);
    // With no ports at all, initialisation still goes on after the unanswered language dialog and
    // reaches the missing-port message.
    rig.ports.clear();
    rig.dialog = std::make_unique<ui::QtSetupWindow>(rig.Services());
    rig.dialog->DoModal();
    QCOMPARE(rig.languageDialogRuns, 1);
    QCOMPARE(rig.boxes.requests.size(), std::size_t{1});
    // Nobody chose a language, so the message may be in either one.
    QVERIFY(rig.boxes.requests[0].text == GetTextUtf8(112, kLanguageEnglish) ||
            rig.boxes.requests[0].text == GetTextUtf8(112, kLanguageGerman));
    // The rig records the exit request instead of ending the process, which is why the test can go
    // on and check that the window stayed hidden.
    QCOMPARE(rig.exitStatuses, std::vector<int>{1});
    QVERIFY(!rig.dialog->isVisible());
}

void TestStartup::firstStartChoice_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("modelLabel");
    QTest::newRow("German flag") << kLanguageGerman << Utf8("Gerät-Modell:");
    QTest::newRow("English flag") << kLanguageEnglish << Utf8("Device model:");
}

void TestStartup::firstStartChoice() {
    QFETCH(int, choice);
    QFETCH(QString, modelLabel);
    WindowRig rig(0);
    rig.languageChoices.push_back(choice);
    rig.Start();
    QCOMPARE(rig.languageDialogRuns, 1);
    // The default of 0 differs from both choices, so a missing entry cannot pass as a stored one.
    QCOMPARE(rig.profile.GetProfileInt("Locale", "LanguageID", 0), choice);
    QCOMPARE(g_languageId, choice);
    QVERIFY(!rig.dialog->EndedDuringInit());
    QCOMPARE(ShownText(rig.Get<QLabel>(1001)), modelLabel);
    // Stored before it became current: the write precedes every later lookup's effect.
    QCOMPARE(rig.profile.Writes().front(),
             QString("Locale/LanguageID=%1").arg(choice).toStdString());
}

void TestStartup::storedLanguageSkipsTheDialog() {
    WindowRig rig(kLanguageGerman);
    rig.Start();
    QCOMPARE(rig.languageDialogRuns, 0);
    QCOMPARE(rig.Get<QPushButton>(1018)->text(), QStringLiteral("Einlesen"));
}

void TestStartup::unknownStoredLanguage() {
    // The program has no texts for this id. It is still kept as the current language without
    // asking, and the button and label show the placeholder text until a known language is chosen.
    WindowRig rig(1036);
    rig.Start();
    QCOMPARE(rig.languageDialogRuns, 0);
    QCOMPARE(g_languageId, 1036);
    QCOMPARE(rig.Get<QPushButton>(1018)->text(), QStringLiteral("<NoI18n>"));
    QCOMPARE(ShownText(rig.Get<QLabel>(1001)), QStringLiteral("<NoI18n>"));
    rig.languageChoices.push_back(kLanguageEnglish);
    // The same window recovers: choosing English here replaces the placeholder without a restart.
    rig.dialog->Dlg().OnChangeLanguage();
    QCOMPARE(rig.Get<QPushButton>(1018)->text(), QStringLiteral("Read header"));
}

void TestStartup::languageButtonWithoutChoice() {
    WindowRig rig(kLanguageGerman);
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.profile.WriteProfileInt("COMSettings", "Parity", 2);
    rig.Start();
    // A wrong label and a changed set of ports make the refresh visible: pressing the button must
    // restore the text and refill the port list even though no language is chosen.
    rig.Get<QLabel>(1001)->setText("stale");
    rig.ports = {"COM1", "COM4"};
    // Start has written settings too; clearing them leaves just the writes that the button causes.
    rig.profile.ClearWrites();
    // Through the button, as the user presses it.
    rig.Get<QPushButton>(4)->click();
    QCOMPARE(rig.languageDialogRuns, 1);
    QCOMPARE(g_languageId, kLanguageGerman);
    QVERIFY(rig.profile.Writes().empty());
    QCOMPARE(ShownText(rig.Get<QLabel>(1001)), Utf8("Gerät-Modell:"));
    QCOMPARE(Entries(rig.List(1008)), QStringList({"COM1", "COM4"}));
    // The stored parity 2 is still selected after the refresh, shown under its German name.
    QCOMPARE(rig.List(1010)->CurrentText(), QStringLiteral("Gerade"));
    QCOMPARE(rig.List(1000)->CurrentText(), QStringLiteral("MYD"));
    // The same language again stores it again and applies the same texts.
    rig.languageChoices.push_back(kLanguageGerman);
    rig.dialog->Dlg().OnChangeLanguage();
    QCOMPARE(rig.profile.Writes(), std::vector<std::string>{"Locale/LanguageID=1031"});
    QCOMPARE(ShownText(rig.Get<QLabel>(1001)), Utf8("Gerät-Modell:"));
}

// An empty `button` means the key goes to whichever widget has the focus; a `key` of 0 means the
// named button is clicked instead.
void TestStartup::languageDialogButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");  // 0: click
    QTest::addColumn<int>("choice");
    QTest::newRow("German flag clicked") << "1007" << 0 << kLanguageGerman;
    QTest::newRow("English flag clicked") << "1008" << 0 << kLanguageEnglish;
    QTest::newRow("Space on the focused German flag")
        << "" << int(Qt::Key_Space) << kLanguageGerman;
    QTest::newRow("Enter on the focused German flag")
        << "" << int(Qt::Key_Return) << kLanguageGerman;
    QTest::newRow("Escape chooses nothing") << "" << int(Qt::Key_Escape) << 0;
}

void TestStartup::languageDialogButtons() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, choice);
    // The dialog reports its result through this pointer. Starting at 0 lets the Escape row show
    // that nothing was chosen.
    std::int32_t chosen = 0;
    ui::QtLanguageDlg dialog(nullptr, &chosen);
    dialog.show();
    // The focus is checked and keys are sent next, so the window must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Language"));
    // The key rows rely on this: Space and Enter choose German because its flag has the focus when
    // the dialog opens.
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget*>("1007"));
    if (key == 0) {
        dialog.findChild<QPushButton*>(button)->click();
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    QCOMPARE(chosen, choice);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.findChild<QPushButton*>("1007")->icon().isNull());
    QVERIFY(!dialog.findChild<QPushButton*>("1008")->icon().isNull());
}

// Each row starts from German. The English row shows that the German texts are taken out again,
// the German row that setting the same language twice does no harm.
void TestStartup::standardButtonsSpeakTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("German") << kLanguageGerman << "&Ja"
                            << "&Nein";
    QTest::newRow("English after German") << kLanguageEnglish << "&Yes"
                                          << "&No";
}

void TestStartup::standardButtonsSpeakTheLanguage() {
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    ui::FollowLanguageInQt(kLanguageGerman);
    ui::FollowLanguageInQt(language);
    QWidget owner;
    owner.show();
    ui::QtMessageBoxes boxes("ardevo");
    boxes.SetOwner(&owner);
    QStringList seen;
    QString caption;
    // Queued before Show blocks; it runs in the box's own event loop, when the box is already the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        caption = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) {
            seen << b->text();
        }
        // The click closes the box and lets Show return Yes.
        box->button(QMessageBox::Yes)->click();
    });
    BoxRequest request;
    request.text = "?";
    request.buttons = BoxButtons::YesNo;
    request.icon = BoxIcon::Question;
    QCOMPARE(boxes.Show(request), BoxAnswer::Yes);
    QVERIFY2(seen.contains(yes) && seen.contains(no), qPrintable(seen.join(',')));
    QCOMPARE(caption, QStringLiteral("ardevo"));
}

void TestStartup::unownedBoxLeavesWindowUsable() {
    WindowRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    ui::QtMessageBoxes boxes("ardevo");
    boxes.SetOwner(rig.dialog.get());
    // Starts as true, so the check below fails if the timer's code never gets as far as setting
    // it.
    bool modalWhileOpen = true;
    QString caption;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        // An unowned box is not modal, so activeModalWidget cannot find it; the visible top-level
        // windows are searched instead.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                box = b;
            }
        }
        QVERIFY(box != nullptr);
        caption = box->windowTitle();
        modalWhileOpen = QApplication::activeModalWidget() != nullptr;
        // The main window takes a click meanwhile: the list pick reaches its handler.
        rig.List(1009)->setFocus();
        QTest::keyClick(rig.List(1009), Qt::Key_Down);
        box->button(QMessageBox::Ok)->click();
    });
    BoxRequest request;
    request.owned = false;
    // A caption in the request replaces the name given to QtMessageBoxes, here "ardevo".
    request.caption = "ZOLM PLQ-07";
    request.text = "press print";
    request.icon = BoxIcon::Warning;
    QCOMPARE(boxes.Show(request), BoxAnswer::Ok);
    QVERIFY(!modalWhileOpen);
    QCOMPARE(caption, QStringLiteral("ZOLM PLQ-07"));
    // The key press moved the list one entry down, from 1200 to 2400, and its handler stored the
    // new rate while the box was still open.
    QCOMPARE(rig.profile.GetProfileInt("COMSettings", "Baudrate", 0), 2400);
}

void TestStartup::ownedBoxCaptionAndIcon() {
    QWidget owner;
    owner.show();
    ui::QtMessageBoxes boxes("Tool2");
    boxes.SetOwner(&owner);
    // These start with values that the checks below reject, so they must really be read from the
    // open box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        icon = box->icon();
        parent = box->parentWidget();
        caption = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    BoxRequest request;
    request.text = "The balance now uses the new header lines.";
    request.icon = BoxIcon::Information;
    QCOMPARE(boxes.Show(request), BoxAnswer::Ok);
    QCOMPARE(icon, QMessageBox::Information);
    // The owner is the box's parent, and with no caption in the request the title is the name
    // given to the constructor.
    QCOMPARE(parent, &owner);
    QCOMPARE(caption, QStringLiteral("Tool2"));
}

// The program's own end of the process, in a child so the test survives it.
void TestStartup::missingPortEndsTheProcess() {
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        WindowRig rig;
        rig.ports.clear();
        ui::SetupServices services = rig.Services();
        // Replaces the rig's recording function, so the missing port really ends the child
        // process.
        services.exitProcess = nullptr;  // the program's own
        services.probePort = [](const std::string&) { return kProbeMissing; };
        ui::QtSetupWindow dialog(services);
        dialog.OnInitDialog();
        // _exit skips destructors and exit handlers, which belong to the parent's copy of the
        // test. The value 99 cannot be confused with the expected status 1.
        _exit(99);  // reached only if the window came back
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the status is read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
}

namespace {

// Counts the frames a window has painted.
class PaintCounter : public QObject {
public:
    int frames = 0;
    // Sees the events of the window it is installed on, not those of its child widgets. Returning
    // false passes each event on, so the window still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        frames += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

}  // namespace

// Opening a device can take seconds (a Bluetooth port connects first): the window lists the
// names it sees at once and opens them only once its first frame is painted.
void TestStartup::portsOpenAfterTheFirstFrame() {
    WindowRig rig;
    PaintCounter painted;
    std::vector<int> framesAtOpen;  // frames painted when each name was opened
    ui::SetupServices services = rig.Services();
    services.probePort = [&](const std::string& name) {
        // Notes the frame count at the moment of each probe; a probe made before the first paint
        // would note 0.
        framesAtOpen.push_back(painted.frames);
        if (!rig.ports.count(name)) {
            return kProbeMissing;
        }
        return name == "COM3" ? kProbeInUse : kProbeFree;
    };
    int described = 0;  // looks at the machine's devices, which can be slow as well
    services.describePort = [&described](const std::string& name, int probe) {
        ++described;
        return name + (probe == kProbeInUse ? " in use" : " free");
    };
    services.portDevice = [&described](const std::string& name) {
        ++described;
        return "adapter of " + name;
    };
    ui::QtSetupWindow dialog(services);
    // Installed before the window is shown, so its first frame is counted.
    dialog.installEventFilter(&painted);
    // Initialisation alone must fill the list with names: nothing has been probed or described
    // yet, so the entries have no tooltip.
    dialog.OnInitDialog();
    auto* list = qobject_cast<ui::DropDownList*>(dialog.Control(1008));
    QCOMPARE(Entries(list), (QStringList{"COM1", "COM3"}));
    QVERIFY(framesAtOpen.empty());
    QCOMPARE(described, 0);
    QVERIFY(list->itemData(1, Qt::ToolTipRole).toString().isEmpty());

    dialog.show();
    // Runs the event loop until the first probe, which needs the window to be shown and painted.
    QTRY_VERIFY(!framesAtOpen.empty());
    QCOMPARE(framesAtOpen.size(), std::size_t{100});  // every name, once
    // The smallest count decides: a single 0 among the 100 would mean that one port was opened
    // before the first frame.
    QVERIFY(*std::min_element(framesAtOpen.begin(), framesAtOpen.end()) > 0);
    QCOMPARE(Entries(list), (QStringList{"COM1", "COM3"}));
    // The description arrives with the probe: COM3 answered as in use, and its tooltip now says
    // so.
    QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("COM3 in use"));
    QCOMPARE(list->currentText(), QStringLiteral("COM1"));

    // Painting again opens nothing again; the live list opens only names that appear.
    framesAtOpen.clear();
    // repaint paints at once, and processEvents then runs whatever the paint may have queued, so a
    // second round of probes would show up here.
    dialog.repaint();
    QApplication::processEvents();
    QVERIFY(framesAtOpen.empty());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
