// The main window on Qt: texts, tooltips, lists, group geometry, typing limit, keyboard, the
// about item, the cut above the label-printer panel and what a screen reader hears.
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_file_dialogs.h"
#include "ui/qt/tool_tips.h"
#include "window_support.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

// One row of the text table: a control's id and what it must show in English and in German. The
// strings are UTF-8 and pass through Utf8() before the comparison, which the German umlauts need.
struct ExpectedText {
    int id;
    const char* en;
    const char* de;
};

// The window's texts in the order they are set.
const ExpectedText kTexts[] = {
    {1002, "COM Port Settings", "Schnittstellen-Parameter"},
    {1001, "Device model:", "Gerät-Modell:"},
    {1003, "COM Port:", "COM Port:"},
    {1004, "Baud Rate:", "Baud Rate:"},
    {1026, "Databits:", "Daten-Bits:"},
    {1005, "Parity:", "Parität:"},
    {1006, "Stopbits:", "Stopp-Bits:"},
    {1007, "Handshake:", "Handshake:"},
    {1013, "Get / Set header for printing", "Lese / Schreibe Kopfzeilen"},
    {1018, "Read header", "Einlesen"},
    {1024, "Write header", "Waage programmieren"},
    {1030, "Label-Printer", "Label-Drucker"},
    {1029, "Template", "Vorlage"},
    {1038, "Write Template", "Schreibe Vorlage"},
    {1039, "Initialise balance", "Waage initialisieren"},
    {1040, "Initialise Printer (Euro-Sign, Line Mode)",
     "Drucker initialisieren (Eurozeichen, Line Mode)"},
    {1037, "Logo:", "Logo:"},
    {1031, "No logo", "Kein Logo"},
    {1035, "ZOLM logo", "ZOLM Logo"},
    {1036, "Own logo:", "Eigenes Logo:"},
    {1034, "Browse...", "Durchsuchen"},
};

// Tips() uses this pair twice, for the model list 1000 and for the port list 1008, so a change of
// wording here changes both expectations.
const char* const kModelTipEn =
    "Please choose your balance model. Then the appropriate default COM parameters can be chosen.";
const char* const kModelTipDe =
    "Wählen Sie hier ihr Waagenmodell aus. Damit können auch die passenden "
    "Schnittstellenparameter automatisch ausgewählt werden.";
// The tails begin with a space because Tips() joins them directly to a finished sentence: "Type of
// parity check." becomes "Type of parity check. Please choose the current setting of the balance."
const char* const kTailEn = " Please choose the current setting of the balance.";
const char* const kTailDe =
    " Sollten Sie die Standardeinstellung geändert haben, passen Sie sie bitte gemäß den "
    "Waagenstellungen an.";

// Holds QString where ExpectedText holds plain pointers, because some tips are put together from
// two pieces at run time.
struct ExpectedTip {
    int id;
    QString en;
    QString de;
};

// Registered in this order; the port list shares the model list's text.
QList<ExpectedTip> Tips() {
    // The position counts, not only the content: textsAndToolTips compares entry i with tool i.
    // The model list 1000 therefore stands last, and a new tip belongs at the place where the
    // window registers it.
    return {
        {1018, Utf8("Reads the current header lines out of the balance."),
         Utf8("Liest die aktuellen Kopfzeilen von der Waage ein.")},
        {1024, Utf8("Programs the balance with the specified header lines."),
         Utf8("Programmiert die oben angegebenen Kopfzeilen in die Waage.")},
        {1008, Utf8(kModelTipEn), Utf8(kModelTipDe)},
        {1009, Utf8("Baudrate of the transmission.") + kTailEn,
         Utf8("Baudrate in Datenbits.") + Utf8(kTailDe)},
        {1025, Utf8("The number of data bits in the transmission.") + kTailEn,
         Utf8("Die Anzahl der Datenbits in der Übertragung.") + Utf8(kTailDe)},
        {1010, Utf8("Type of parity check.") + kTailEn,
         Utf8("Die Art der Partitätsüberprüfung.") + Utf8(kTailDe)},
        {1011, Utf8("The number of stop bits in the transmission.") + kTailEn,
         Utf8("Die Anzahl der Stopbits in der Übertragung.") + Utf8(kTailDe)},
        {1012, Utf8("The type of congestion control in the transmission.") + kTailEn,
         Utf8("Wählen Sie hier die Art der Flusskontrolle aus.") + Utf8(kTailDe)},
        {1000, Utf8(kModelTipEn), Utf8(kModelTipDe)},
    };
}

// Reads the visible text by kind of widget. A widget of another kind gives an empty string, which
// then fails against the table instead of passing unnoticed.
QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return ShownText(label);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        return group->title();
    }
    return {};
}

// A widget without an accessible interface gives an empty name, so the comparison fails and no
// null pointer is followed.
QString AccessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a screen reader announces a control by: its name, or, where Qt names a list by its
// entry (as it does on Linux), the label that the control is labelled by.
QString AnnouncedLabel(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr) {
        return {};
    }
    // The first label relation decides, as the loop returns in its first round. A control without
    // such a relation falls through to its own name.
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        return other->text(QAccessible::Name);
    }
    return iface->text(QAccessible::Name);
}

// The label-printer group box 1030 and the controls in it. One test disables them as a group,
// another checks that they lie outside the visible part of the window.
const int kPanelIds[] = {1030, 1019, 1029, 1031, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040};

}  // namespace

// The tests share no window: each builds its own WindowRig or a bare widget. What does outlast a
// test is process-wide, namely the LC_ALL variable and the clipboard, so a test has to set these
// for itself or rely on init().
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and each data row. It undoes the German or US locale that
    // the two menu tests set; without it the English "&About Ardevo..." expected in
    // rightClickOpensWindowMenu would depend on which test ran before.
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void textsAndToolTips_data();
    void textsAndToolTips();
    void controlsWithoutToolTip();
    void listsAndTheirOrder();
    void portEntriesNameTheirDevice();
    void noSelectionBeforeRefresh();
    void keyboardPickRunsHandler();
    void selectByText_data();
    void selectByText();
    void groupMembershipByGeometry();
    void typingLimit();
    void pasteStopsAtLimit();
    void enterEscapeAndClose_data();
    void enterEscapeAndClose();
    void enterOnFocusedButtonPressesIt();
    void rightClickOpensWindowMenu();
    void logTrafficAsksForAFile();
    void fileDialogsAskAsRequested();
    void aboutItem_data();
    void aboutItem();
    void windowItemsFollowTheInterfaceLanguage_data();
    void windowItemsFollowTheInterfaceLanguage();
    void windowCutAboveLabelPrinter();
    void accessibleNames();
    void templateOrderIsTabOrder();
    void tabSkipsTheControlsBelowTheCut();
};

// The first two rows check the texts of a newly built window, the last two that a change of
// language replaces texts already in place.
void TestWindow::textsAndToolTips_data() {
    QTest::addColumn<int>("startLanguage");
    QTest::addColumn<int>("changeTo");  // 0: no change
    QTest::newRow("English at start") << kLanguageEnglish << 0;
    QTest::newRow("German at start") << kLanguageGerman << 0;
    QTest::newRow("English after German") << kLanguageGerman << kLanguageEnglish;
    QTest::newRow("German after English") << kLanguageEnglish << kLanguageGerman;
}

// Starts the window in one language, changes it through OnChangeLanguage if the row asks for that,
// then compares texts, tips and the two translated lists with the language in force at the end.
void TestWindow::textsAndToolTips() {
    QFETCH(int, startLanguage);
    QFETCH(int, changeTo);
    WindowRig rig(startLanguage);
    rig.Start();
    if (changeTo != 0) {
        // The choice is queued before the call so that it is there when the language is asked for.
        // The profile must hold the new id afterwards, so the change lasts beyond this window.
        rig.languageChoices.push_back(changeTo);
        rig.dialog->Dlg().OnChangeLanguage();
        QCOMPARE(rig.profile.GetProfileInt("Locale", "LanguageID", 0), changeTo);
    }
    // A change wins over the start language: starting in German with changeTo set to English makes
    // this false, and the English column is expected.
    const bool german = (changeTo != 0 ? changeTo : startLanguage) == kLanguageGerman;
    for (const ExpectedText& t : kTexts) {
        QCOMPARE(TextOf(rig.Get(t.id)), Utf8(german ? t.de : t.en));
    }
    const QList<ExpectedTip> tips = Tips();
    const auto tools = rig.dialog->ToolTips()->Tools();
    // This comparison leaves the test when it fails, which keeps tools[i] in the loop below within
    // range.
    QCOMPARE(tools.size(), tips.size());
    for (int i = 0; i < tips.size(); ++i) {
        const QString expected = german ? tips[i].de : tips[i].en;
        QCOMPARE(tools[i].first, QString::number(tips[i].id));
        QCOMPARE(tools[i].second, expected);
        // The tip is checked in two places, the registered list and the widget itself, as either
        // could be left behind by a change of language.
        QCOMPARE(rig.Get(tips[i].id)->toolTip(), expected);
    }
    QCOMPARE(Entries(rig.List(1010)),
             german ? QStringList({"Keine", "Ungerade", "Gerade", "Mark", "Space"})
                    : QStringList({"None", "Odd", "Even", "Mark", "Space"}));
    QCOMPARE(Entries(rig.List(1012)),
             german ? QStringList({"Aus", "Hardware (RTS/CTS)", "Software (XOFF/XON)"})
                    : QStringList({"Off", "Hardware (RTS/CTS)", "Software (XOFF/XON)"}));
    // Fixed in the template, the same in both languages.
    QCOMPARE(TextOf(rig.Get(4)), Utf8("Sprache ändern\n\nChange Language"));
    QCOMPARE(TextOf(rig.Get(1015)), QStringLiteral("1:"));
    QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("ZOLM PLQ-07"));
}

void TestWindow::controlsWithoutToolTip() {
    WindowRig rig;
    rig.Start();
    // None of these ids occurs in Tips(). They cover labels, group boxes, header fields, the
    // language button, the progress bar and a list of the hidden panel.
    for (int id : {1002, 1001, 1003, 1013, 1014, 1027, 4, 1041, 1019, 1030}) {
        QVERIFY2(rig.Get(id)->toolTip().isEmpty(), qPrintable(QString::number(id)));
    }
    // A rebuilt set leaves nothing of the old one behind.
    rig.dialog->Dlg().OnChangeLanguage();
    // Nine is the length of Tips(). If the change of language added its tips to the old ones,
    // there would be 18.
    QCOMPARE(rig.dialog->ToolTips()->Tools().size(), 9);
}

void TestWindow::listsAndTheirOrder() {
    WindowRig rig;
    // Given out of order so that the sorting shows: by number they become COM2, COM10, COM100,
    // while sorting as text would put COM2 last.
    rig.ports = {"COM10", "COM2", "COM100"};
    rig.Start();
    QCOMPARE(Entries(rig.List(1000)),
             QStringList({"317", "LRA", "LUV", "MYD", "MYR", "OLDN", "OLPN", "OLYN", "RA", "SYD",
                          "SYP", "SYY", "VHQ_Y", "VOQ", "WRA", "ZOQ"}));
    QVERIFY(rig.List(1000)->IsSorted());
    QCOMPARE(Entries(rig.List(1008)), QStringList({"COM2", "COM10", "COM100"}));
    // Rates stand in numeric order. Sorted as text, 1200 would come directly after 110 and before
    // 300.
    QCOMPARE(Entries(rig.List(1009)),
             QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                          "38400", "56000", "57600", "115200", "128000", "256000"}));
    QCOMPARE(Entries(rig.List(1025)), QStringList({"5", "6", "7", "8"}));
    QCOMPARE(Entries(rig.List(1011)), QStringList({"1", "1.5", "2"}));
}

void TestWindow::portEntriesNameTheirDevice() {
    WindowRig rig;
    rig.Start();
    // The device is the tip of the single entry, kept under the item's tool tip role. It is
    // separate from the tip of the whole list, which textsAndToolTips checks.
    QCOMPARE(rig.List(1008)->itemData(0, Qt::ToolTipRole).toString(),
             QStringLiteral("device of COM1"));
    QCOMPARE(rig.List(1008)->itemData(1, Qt::ToolTipRole).toString(),
             QStringLiteral("device of COM3"));
}

// Uses bare lists without a window. A plain QComboBox selects the first entry it is given; this
// list must stay at -1 until something is selected on purpose, or an unset value would look like a
// chosen one.
void TestWindow::noSelectionBeforeRefresh() {
    ui::DropDownList list(false);
    list.AddString("b");
    list.AddString("a");
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.CurrentText(), QString());
    ui::DropDownList sorted(true);
    for (const char* name : {"b", "A", "c", "a"}) {
        sorted.AddString(name);
    }
    QCOMPARE(Entries(&sorted), QStringList({"A", "a", "b", "c"}));
    // The search ignores case: "C" finds "c", the fourth entry, and its index 3 is returned.
    QCOMPARE(sorted.SelectByText("C"), 3);
    // "B" sorts in before "c" and moves it from index 3 to 4. A selection remembered as a bare
    // index would now show a different entry.
    sorted.AddString("B");  // the selection follows its entry
    QCOMPARE(sorted.CurrentText(), QStringLiteral("c"));
}

// The result is read from the profile and not from the list. The Down key could move the list to
// 2400 without the handler running, but only the handler stores the value.
void TestWindow::keyboardPickRunsHandler() {
    WindowRig rig;
    // With a model the line settings can be changed at all.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    rig.dialog->show();
    rig.List(1009)->setFocus();
    rig.profile.ClearWrites();
    QTest::keyClick(rig.List(1009), Qt::Key_Down);  // from 1200 to 2400 in the closed list
    QCOMPARE(rig.profile.GetProfileInt("COMSettings", "Baudrate", 0), 2400);
}

// Each row stores a number under COMSettings and names the list and the text it must then show. An
// entry matches when it begins with the wanted text: "1" finds "110", the first of several
// candidates, while no rate begins with "1234" and the list stays empty.
void TestWindow::selectByText_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("shown");
    QTest::newRow("baud 1234 matches nothing") << "Baudrate" << 1234 << 1009 << "";
    QTest::newRow("baud 1 shows the first entry beginning with 1")
        << "Baudrate" << 1 << 1009 << "110";
    QTest::newRow("data bits 9 match nothing") << "Databits" << 9 << 1025 << "";
    QTest::newRow("parity -1 is Unknown, matches nothing") << "Parity" << -1 << 1010 << "";
    QTest::newRow("stop bits -1 have no name") << "Stopbits" << -1 << 1011 << "";
    QTest::newRow("handshake 2") << "Handshake" << 2 << 1012 << "Software (XOFF/XON)";
}

void TestWindow::selectByText() {
    QFETCH(QString, entry);
    QFETCH(int, value);
    QFETCH(int, list);
    QFETCH(QString, shown);
    WindowRig rig;
    // Written before Start(), because the lists take their first selection from the profile when
    // the window starts.
    rig.profile.WriteProfileInt("COMSettings", entry.toStdString(), value);
    rig.Start();
    QCOMPARE(rig.List(list)->CurrentText(), shown);
    // Showing a value must not alter it: even where the list finds no entry, the stored number
    // stays as it was and is not replaced by what the list shows.
    QCOMPARE(rig.profile.GetProfileInt("COMSettings", entry.toStdString(), 0), value);
    // A later refresh without new lists keeps the selection a value cannot find.
    rig.Pick(1010, "Even");
    rig.Pick(1009, "9600");
    // These calls change the settings behind the lists' backs, to values without an entry. The
    // refresh then leaves "Even" and "9600" selected, whereas the same 1234 at the start shows
    // nothing because nothing had been selected before.
    rig.dialog->Settings().StoreParity(-1);
    rig.dialog->Settings().StoreBaudrate(1234);
    rig.dialog->Dlg().RefreshControls();
    QCOMPARE(rig.List(1010)->CurrentText(), QStringLiteral("Even"));
    QCOMPARE(rig.List(1009)->CurrentText(), QStringLiteral("9600"));
}

// EnableGroup is given the id of a group box and must reach the box, its labels and its controls.
// The three groups are disabled one after the other and stay disabled, so each check builds on the
// calls before it.
void TestWindow::groupMembershipByGeometry() {
    WindowRig rig;
    // With a model chosen the controls are usable after the start, so a control found disabled
    // below was disabled by EnableGroup.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    rig.dialog->Dlg().EnableGroup(1002, false);
    for (int id : {1002, 1008, 1009, 1025, 1010, 1011, 1012, 1003, 1004, 1026, 1005, 1006, 1007}) {
        QVERIFY2(!rig.Get(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    // Controls outside the box must be left alone, among them the model list and its label, which
    // belong to the same subject but to no disabled group.
    for (int id : {1000, 1001, 4, 1041, 1014, 1018}) {
        QVERIFY2(rig.Get(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    rig.dialog->Dlg().EnableGroup(1013, false);
    for (int id : {1013, 1014, 1016, 1020, 1022, 1027, 1015, 1017, 1021, 1023, 1028, 1018, 1024}) {
        QVERIFY2(!rig.Get(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    rig.dialog->Dlg().EnableGroup(1030, false);
    for (int id : kPanelIds) {
        QVERIFY2(!rig.Get(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    // The language button and the progress bar lie in none of the three groups, so they are still
    // enabled when all of these are off.
    QVERIFY(rig.Get(4)->isEnabled());
    QVERIFY(rig.Get(1041)->isEnabled());
}

// The limit holds for typing, not for text set by the program. The field can therefore hold more
// than its limit, and the steps check what keys do in that state before going on to an ordinary
// fill from empty.
void TestWindow::typingLimit() {
    WindowRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    rig.dialog->show();
    ui::LimitedEdit* edit = rig.Edit(1014);
    QVERIFY(edit->isEnabled());
    QCOMPARE(edit->LimitText(), 24);
    edit->SetLimitText(5);
    edit->setText("1234567890");  // the program's text is not cut
    QCOMPARE(edit->text(), QStringLiteral("1234567890"));
    edit->setFocus();
    // Puts the cursor behind the last character without selecting anything. With a selection, the
    // typed letter would replace text and the limit would not be tested.
    edit->end(false);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QStringLiteral("1234567890"));
    // A refused key must not move the cursor either.
    QCOMPARE(edit->cursorPosition(), 10);
    QTest::keyClick(edit, Qt::Key_Backspace);  // deleting is always allowed
    QCOMPARE(edit->text(), QStringLiteral("123456789"));
    QTest::keyClicks(edit, "y");  // but not growing it again
    QCOMPARE(edit->text(), QStringLiteral("123456789"));
    edit->clear();
    // Eight keys against a limit of 5: the first five are taken and the rest dropped one by one.
    QTest::keyClicks(edit, "abcdefgh");
    QCOMPARE(edit->text(), QStringLiteral("abcde"));
    edit->SetLimitText(0);  // 0 lifts the limit
    QTest::keyClicks(edit, QString(100, QChar(u'z')));
    // The 5 letters already there plus 100 typed ones.
    QCOMPARE(edit->text().size(), 105);
}

// A paste by keyboard is cut to the room left, whereas paste() takes a text whole or not at all.
// Both are checked on a bare field with a limit of 5.
void TestWindow::pasteStopsAtLimit() {
    ui::LimitedEdit edit;
    edit.SetLimitText(5);
    edit.show();
    edit.setFocus();
    QApplication::clipboard()->setText("123456789");
    edit.setText("ab");
    edit.end(false);
    QTest::keySequence(&edit, QKeySequence::Paste);
    // Two characters are in the field, so three of the nine on the clipboard fit. The second paste
    // finds no room and leaves the text as it is.
    QCOMPARE(edit.text(), QStringLiteral("ab123"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QStringLiteral("ab123"));
    // Other ways in (context menu, drop, middle button) go through the same check.
    edit.clear();
    // The clipboard still holds nine characters. Called directly, paste() refuses them whole and
    // the field stays empty; the three characters set next fit and go in unchanged.
    edit.paste();
    QVERIFY(edit.text().isEmpty());
    QApplication::clipboard()->setText("123");
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("123"));
}

// Return and the keypad's Enter are different key codes in Qt, so each has its own row. The closed
// list has one too, as a list might keep the key for itself.
void TestWindow::enterEscapeAndClose_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");  // 0: the close command
    QTest::addColumn<int>("result");
    QTest::newRow("Enter in a header line is OK")
        << 1014 << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter in a header line is OK")
        << 1027 << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Enter in a closed list is OK")
        << 1009 << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Escape is Cancel") << 1014 << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("close command is Cancel") << 1014 << 0 << int(QDialog::Rejected);
}

void TestWindow::enterEscapeAndClose() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    WindowRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    // A new QDialog already has the result 0, which is Rejected. Without this value, which is
    // neither outcome, the Cancel rows could pass though nothing had set a result.
    rig.dialog->setResult(-1);
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    rig.Get(focus)->setFocus();
    // Set up before the key is sent, as the signal can come while the key is still being handled.
    // The count of exactly 1 also catches a window that ends twice, once by the command and once
    // by closing.
    QSignalSpy finished(rig.dialog.get(), &QDialog::finished);
    if (key == 0) {
        rig.dialog->close();
    } else {
        QTest::keyClick(rig.Get(focus), Qt::Key(key));
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(rig.dialog->result(), result);
    QVERIFY(!rig.dialog->isVisible());
    QVERIFY(rig.boxes.requests.empty());  // Get was not pressed
}

void TestWindow::enterOnFocusedButtonPressesIt() {
    WindowRig rig;
    rig.Start();
    rig.dialog->show();
    QSignalSpy clicked(rig.Get<QPushButton>(1018), &QPushButton::clicked);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a header line
    // would then press one of them. No button may have either property, so that Enter in a field
    // means OK.
    for (QWidget* w : rig.dialog->findChildren<QPushButton*>()) {
        QVERIFY(!qobject_cast<QPushButton*>(w)->autoDefault());
        QVERIFY(!qobject_cast<QPushButton*>(w)->isDefault());
    }
    // No model is stored in this test, so the button is enabled by hand; a disabled button takes
    // neither focus nor keys.
    rig.Get(1018)->setEnabled(true);
    rig.Get(1018)->setFocus();
    QTest::keyClick(rig.Get(1018), Qt::Key_Return);
    QCOMPARE(clicked.size(), 1);
    // The button used up the key: had it gone on to the dialog, Enter would also have meant OK and
    // closed the window.
    QVERIFY(rig.dialog->isVisible());
}

// Desktop and window languages differ in both rows, which shows which of them counts: the about
// item follows the desktop's locale and not the window's language.
void TestWindow::aboutItem_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("item");
    QTest::newRow("German desktop, English window")
        << QByteArray("de_DE.UTF-8") << kLanguageEnglish << Utf8("&Über Ardevo...");
    QTest::newRow("English desktop, German window")
        << QByteArray("en_US.UTF-8") << kLanguageGerman << Utf8("&About Ardevo...");
}

// The counterpart to aboutItem_data, with the same opposed languages: the item for opening a
// header set follows the window. "Strg+O" is expected on an English desktop, so the key name
// cannot come from the locale.
void TestWindow::windowItemsFollowTheInterfaceLanguage_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("German desktop, English window")
        << QByteArray("de_DE.UTF-8") << kLanguageEnglish << "Open header set..."
        << "Ctrl+O";
    QTest::newRow("English desktop, German window")
        << QByteArray("en_US.UTF-8") << kLanguageGerman << Utf8("Kopfzeilen öffnen...") << "Strg+O";
}

void TestWindow::windowItemsFollowTheInterfaceLanguage() {
    QFETCH(QByteArray, locale);
    QFETCH(int, language);
    QFETCH(QString, item);
    QFETCH(QString, shortcut);
    // Set before the window is built, so that the locale is in place for whatever reads it during
    // construction and start.
    qputenv("LC_ALL", locale);
    WindowRig rig(language);
    rig.Start();
    const std::unique_ptr<QMenu> menu = rig.dialog->CreateWindowMenu();
    QAction* open = nullptr;
    for (QAction* a : menu->actions()) {
        // Items are found by the command id in their data, as their text is the thing under test
        // and changes with the language.
        if (a->data().toInt() == ui::kOpenHeaderSetCommandId) {
            open = a;
        }
    }
    QVERIFY(open != nullptr);
    QCOMPARE(open->text(), item);
    // NativeText gives the translated key name. The portable form would read "Ctrl+O" in both rows
    // and show no difference.
    QCOMPARE(open->shortcut().toString(QKeySequence::NativeText), shortcut);
}

void TestWindow::aboutItem() {
    QFETCH(QByteArray, locale);
    QFETCH(int, language);
    QFETCH(QString, item);
    qputenv("LC_ALL", locale);
    WindowRig rig(language);
    rig.Start();
    // Builds a new menu on each call, so a change of language made in between would show. Text and
    // id are copied out because the actions die with the menu on return; without an about item the
    // result is an empty text and 0.
    auto actionOf = [&rig] {
        const std::unique_ptr<QMenu> menu = rig.dialog->CreateWindowMenu();
        QAction* found = nullptr;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->data().toInt() == ui::kAboutCommandId) {
                found = a;
            }
        }
        return std::make_pair(found ? found->text() : QString(), found ? found->data().toInt() : 0);
    };
    QCOMPARE(actionOf().first, item);
    QCOMPARE(actionOf().second, ui::kAboutCommandId);
    // A change of language leaves the item as it was.
    rig.languageChoices.push_back(language == kLanguageGerman ? kLanguageEnglish : kLanguageGerman);
    rig.dialog->Dlg().OnChangeLanguage();
    QCOMPARE(actionOf().first, item);

    // Each use shows a fresh about box, modal, with the fixed version line.
    QList<QPointer<QDialog>> seen;
    for (int use = 0; use < 2; ++use) {
        // Queued before the item is triggered, because the about box is modal and trigger() does
        // not return until it is closed. The timer fires inside the box's own event loop, looks at
        // the box and presses the button named "1" to close it.
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<ui::QtAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            seen.append(box);
            QStringList texts;
            for (QLabel* l : box->findChildren<QLabel*>()) {
                texts << l->text();
            }
            QVERIFY(texts.contains("Ardevo Version 1.0"));
            QCOMPARE(box->windowTitle(), QStringLiteral("Ardevo"));
            box->findChild<QPushButton*>("1")->click();
        });
        const std::unique_ptr<QMenu> menu = rig.dialog->CreateWindowMenu();
        menu->findChild<QAction*>(QString::number(ui::kAboutCommandId))->trigger();
    }
    // Two entries prove that a box was found at both uses. The pointers turn null when their box
    // is destroyed, so a box kept hidden for the next use would fail the line below.
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen[0].isNull() && seen[1].isNull());  // gone once closed
    // No timer is waiting to close a box here, so one opened by mistake would hold up the test.
    rig.dialog->Dlg().OnSysCommand(0xF060 + 1);     // another command: no box
}

void TestWindow::rightClickOpensWindowMenu() {
    WindowRig rig;
    rig.Start();
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    QStringList items;
    // Queued before the event is sent, since the open menu keeps sendEvent from returning. The
    // timer notes the items and closes the menu, which lets the test go on.
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                items << a->text();
            }
        }
        menu->close();
    });
    // A free spot of the window: between the model list and the language button.
    const QPoint spot(rig.Get(1000)->geometry().right() + 3,
                      rig.Get(1000)->geometry().center().y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, spot, rig.dialog->mapToGlobal(spot));
    QApplication::sendEvent(rig.dialog.get(), &event);
    // Menu order without the separators. The rig's window is English by default and init() has set
    // an English desktop, so both kinds of item appear in English.
    QCOMPARE(items, QStringList({"Open header set...", "Save header set...", "Header history...",
                                 "&About Ardevo...", "Log traffic..."}));
}

// The item asks through the window's file dialogs, as every other file is asked for; the file
// may lie in a folder whose name is not ASCII.
void TestWindow::logTrafficAsksForAFile() {
    QTemporaryDir dir;
    // The first letters of the name do not exist in Latin-1, so a path that passes through such an
    // encoding on its way would miss the folder.
    const QString folder = dir.filePath(Utf8("Łódź Müller"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = QDir(folder).filePath("traffic.txt");
    WindowRig rig;
    rig.files.answers = {path.toStdString()};
    rig.Start();
    const std::unique_ptr<QMenu> menu = rig.dialog->CreateWindowMenu();
    QAction* item = menu->findChild<QAction*>(QString::number(ui::kLogTrafficCommandId));
    QVERIFY(item != nullptr);
    item->trigger();
    QCOMPARE(rig.files.requests.size(), std::size_t{1});
    QVERIFY(rig.files.requests[0].save);
    QCOMPARE(rig.files.requests[0].title, GetTextUtf8(ui::kTextLogTrafficTitle));
    QVERIFY(rig.boxes.requests.empty());
    QFile file(path);
    // The file must exist and begin with its heading as soon as the item has run, before the
    // balance has exchanged anything with the program.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("# ardevo "));
}

// The desktop's save dialog as the request has it: its title and file type, starting at home
// when the request names no folder, and a typed name without a suffix given the request's.
void TestWindow::fileDialogsAskAsRequested() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(Utf8("Łódź Müller"));
    QVERIFY(QDir().mkdir(folder));
    ui::FileRequest request;
    request.save = true;
    request.title = "Log the traffic with the balance into";
    request.fileName = "ardevo-traffic.txt";
    request.filter = "Traffic logs (*.txt)";
    request.suffix = "txt";
    QString title;
    QString start;
    QStringList filters;
    // Queued before Ask(), which returns only when the dialog closes. Title, filters and start
    // folder are copied out here because the dialog may be gone by the time they are compared.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        start = dialog->directory().absolutePath();
        // Chosen without a suffix, so that the one from the request must be added: "trace" comes
        // back as "trace.txt".
        dialog->selectFile(QDir(folder).filePath("trace"));
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so going through the base class still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();  // as Save does
    });
    ui::QtFileDialogs files;
    const std::string path = files.Ask(request);
    QCOMPARE(title, QString("Log the traffic with the balance into"));
    QCOMPARE(filters, QStringList{"Traffic logs (*.txt)"});
    QCOMPARE(start, QDir::homePath());
    QCOMPARE(QString::fromStdString(path), QDir(folder).filePath("trace.txt"));
}

void TestWindow::windowCutAboveLabelPrinter() {
    WindowRig rig;
    rig.Start();
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    const QRect client = rig.dialog->rect();
    // The visible area starts at 0, so a height equal to the top of the panel's box ends the
    // window on the pixel row just above it. The panel's controls still exist, but lie outside.
    QCOMPARE(client.height(), rig.Get(1030)->geometry().top());
    for (int id : kPanelIds) {
        QVERIFY2(!client.intersects(rig.Get(id)->geometry()), qPrintable(QString::number(id)));
    }
    for (int id : {1000, 1008, 1012, 1014, 1027, 1018, 1024, 4, 1041}) {
        QVERIFY2(client.contains(rig.Get(id)->geometry()), qPrintable(QString::number(id)));
    }
    // The template's width stays; the window cannot be resized.
    QCOMPARE(rig.dialog->minimumSize(), rig.dialog->maximumSize());
    const QImage shot = rig.dialog->grab().toImage();
    // The picture is measured in device pixels and the window in logical ones; on a screen with a
    // ratio of 2 the picture is twice as high.
    QCOMPARE(shot.height(), client.height() * int(shot.devicePixelRatio()));
}

void TestWindow::accessibleNames() {
    WindowRig rig(kLanguageGerman);
    rig.Start();
    // Lists and header fields are announced by the label beside them, buttons and group boxes by
    // their own text. The list 1019 takes "Vorlage" from label 1029.
    const QList<QPair<int, QString>> names = {
        {1000, Utf8("Gerät-Modell:")},
        {1008, "COM Port:"},
        {1009, "Baud Rate:"},
        {1025, "Daten-Bits:"},
        {1010, Utf8("Parität:")},
        {1011, "Stopp-Bits:"},
        {1012, "Handshake:"},
        {1014, "1:"},
        {1016, "2:"},
        {1020, "3:"},
        {1022, "4:"},
        {1027, "5:"},
        {1018, "Einlesen"},
        {1024, "Waage programmieren"},
        {1002, "Schnittstellen-Parameter"},
        {1019, "Vorlage"},
    };
    for (const auto& [id, name] : names) {
        QCOMPARE(AnnouncedLabel(rig.Get(id)), name);
    }
    std::int32_t choice = 0;
    ui::QtLanguageDlg language(nullptr, &choice);
    // Object names are per dialog: here 1007 and 1008 are the two language choices, while in the
    // main window the same numbers are the handshake label and the port list.
    QCOMPARE(AccessibleName(language.findChild<QWidget*>("1007")), QStringLiteral("Deutsch"));
    QCOMPARE(AccessibleName(language.findChild<QWidget*>("1008")), QStringLiteral("English"));
}

void TestWindow::templateOrderIsTabOrder() {
    WindowRig rig;
    rig.Start();
    rig.dialog->show();
    QList<QString> chain;
    QWidget* w = rig.Get(1000);
    for (int i = 0; i < 12; ++i) {
        chain << w->objectName();
        w = w->nextInFocusChain();
        // The focus chain also holds labels and other widgets that Tab does not stop at, and these
        // are skipped. Only the focus policy is asked, not whether a control is enabled, so no
        // model is needed here. The chain is a ring, so the search ends.
        while (!(w->focusPolicy() & Qt::TabFocus)) {
            w = w->nextInFocusChain();
        }
    }
    QCOMPARE(chain, QList<QString>({"1000", "1008", "1009", "1025", "1010", "1011", "1012", "1014",
                                    "1016", "1020", "1022", "1027"}));
    // After the twelve noted stops, w already stands on the thirteenth, which must be the button
    // for reading the header.
    QCOMPARE(w->objectName(), QStringLiteral("1018"));
}

// Tab walks the shown controls only: none of the label-printer panel below the cut takes the
// focus, and every tab stop above it does.
void TestWindow::tabSkipsTheControlsBelowTheCut() {
    WindowRig rig;
    // Tab passes over disabled controls, so a model and a port are stored to make the controls
    // above the cut usable.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.profile.WriteProfileString("COMSettings", "COMPort", "COM3");
    rig.Start();
    rig.dialog->show();
    // Waits for the window to be active and not just shown, because QApplication::focusWidget() is
    // null until then and the loop below uses it unchecked.
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    const int cut = rig.Get(1030)->geometry().top();
    QSet<QString> expected;
    for (const ui::ControlTemplate& t : ui::MainDialogTemplate().controls) {
        // The expected set comes from the template itself, so a tab stop added above the cut is
        // covered without a change here.
        if ((t.style & ui::kTabStop) != 0 && rig.Get(t.id)->geometry().top() < cut) {
            expected << QString::number(t.id);
        }
    }
    rig.Get(1000)->setFocus();
    QSet<QString> reached;
    // Goes round twice: the first round must reach each expected stop, the second shows that the
    // focus wraps and does not stray below the cut. Sets ignore order, which
    // templateOrderIsTabOrder checks.
    for (int i = 0; i < 2 * expected.size(); ++i) {
        reached << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(reached, expected);
}

// Supplies main() with the application object and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
