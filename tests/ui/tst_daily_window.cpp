// The daily-work features on the real Qt window (offscreen): mnemonics by keyboard, the model
// question through a real popup and real arrow keys, the port list's open entries, Ctrl+O,
// the close box with typed lines, and every text measured against its box in both languages
// at scale 1 and 2.
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "balance/header_set.h"
#include "time_zone.h"
#include "ui/history_dlg.h"
#include "ui/qt/qt_message_boxes.h"
#include "window_support.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

// Every text of the visible window and the control it is in.
struct Shown {
    // The control's object name read as a number, the same id that WindowRig::Get and TextFits
    // take.
    int id;
    QString text;
};

// Collects only labels, push buttons and group boxes. Drop-down lists add nothing here; the test
// that uses this measures their entries separately.
QList<Shown> TextsOf(WindowRig& rig) {
    QList<Shown> texts;
    for (QWidget* control : rig.dialog->Built().controls) {
        const int id = control->objectName().toInt();
        if (control->objectName().isEmpty() || control->geometry().top() >= rig.dialog->height()) {
            continue;  // the logo, and the label-printer panel below the cut
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            texts.append({id, ShownText(label)});
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            texts.append({id, button->text()});
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            texts.append({id, group->title()});
        }
    }
    return texts;
}

// Measures line by line, because horizontalAdvance takes a text as a single line and would add up
// the widths of all its lines. An empty text gives 0.
int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

}  // namespace

// Where a test uses a WindowRig, it fills the profile or the trail before Start, and queues the
// answer of a box or file dialog before the step that asks for it. The recorded requests then tell
// what was asked and how often.
class TestDailyWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row. LC_ALL outranks the other locale variables, so a locale read from
    // the environment does not depend on the machine.
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void altLetterReachesTheList_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("list");
        QTest::newRow("English Alt+M, model") << kLanguageEnglish << int(Qt::Key_M) << 1000;
        QTest::newRow("German Alt+M, model") << kLanguageGerman << int(Qt::Key_M) << 1000;
        QTest::newRow("English Alt+H, handshake") << kLanguageEnglish << int(Qt::Key_H) << 1012;
        QTest::newRow("English Alt+A, parity") << kLanguageEnglish << int(Qt::Key_A) << 1010;
    }
    void altLetterReachesTheList() {
        QFETCH(int, language);
        QFETCH(int, key);
        QFETCH(int, list);
        WindowRig rig(language);
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.dialog->show();
        // Without an active window QApplication::focusWidget() gives null, and the focus check
        // below could not succeed.
        QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
        // Starts from a different control, so that focus on the list can only come from the key
        // and not from where the window put it first.
        rig.Get(1014)->setFocus();
        QTest::keyClick(rig.dialog.get(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), rig.Get(list));
        // Reaching the model list must not raise the model question by itself; only a changed
        // model does.
        QVERIFY(rig.boxes.requests.empty());
    }

    // Moving through the closed list changes the model with each key, but the question waits until
    // the focus leaves. Two arrow keys and a letter therefore lead to one box, not three.
    void arrowKeysOnTheClosedModelListAskOnLeaving() {
        WindowRig rig;
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
        rig.List(1000)->setFocus();
        QTest::keyClick(rig.List(1000), Qt::Key_Down);
        QTest::keyClick(rig.List(1000), Qt::Key_Down);
        QTest::keyClick(rig.List(1000), Qt::Key_O);  // type-ahead: no box takes the letter
        QVERIFY(rig.boxes.requests.empty());
        // Read before the focus moves, to compare with what the profile holds after the question.
        const QString settled = rig.List(1000)->CurrentText();
        QVERIFY(settled != "MYD");
        rig.boxes.answers.push_back(BoxAnswer::No);
        rig.Get(1014)->setFocus();  // Tab would do the same
        // Lets events queued by the change of focus run before the boxes are counted.
        QCoreApplication::processEvents();
        QCOMPARE(BoxTexts(rig.boxes), std::vector<std::string>{GetTextUtf8(104)});
        // The answer was No, yet the new model is stored: the answer does not take the choice
        // back.
        QCOMPARE(
            QString::fromStdString(rig.profile.GetProfileString("Balance", "BalanceModel", "")),
            settled);
    }

    void pickInTheRealPopupAsksOnce() {
        WindowRig rig;
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
        ui::DropDownList* list = rig.List(1000);
        // The list has the focus before it opens, as it would for a user, so the way focus moves
        // to the popup and back is part of what is tested.
        list->setFocus();
        list->showPopup();
        QAbstractItemView* popup = list->view();
        // The popup must be on screen before visualRect can give the place of a row.
        QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
        const int row = list->findText("SYD");
        const QRect cell = popup->visualRect(popup->model()->index(row, 0));
        rig.boxes.answers.push_back(BoxAnswer::Yes);
        // The click goes to the viewport because visualRect counts in its coordinates, not in
        // those of the popup's window.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, cell.center());
        // Runs the event loop until the question arrives, since the pick may be handled after the
        // click returns.
        QTRY_COMPARE(rig.boxes.requests.size(), std::size_t(1));
        QCoreApplication::processEvents();
        // Counted again after the remaining events, so that a second question, raised by the popup
        // closing for instance, would show.
        QCOMPARE(rig.boxes.requests.size(), std::size_t(1));
        QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("SYD"));
    }

    void openPortListNamesTheDevice() {
        WindowRig rig;
        rig.Start();
        ui::DropDownList* ports = rig.List(1008);
        QCOMPARE(ports->itemText(0), QStringLiteral("COM1"));
        // The closed list shows the bare port name; the device stands only in the detail used for
        // the open list.
        QCOMPARE(ports->ItemDetail(0), QString::fromUtf8("COM1 — adapter of COM1"));
        rig.Pick(1008, "COM3");
        QCOMPARE(ports->currentText(), QStringLiteral("COM3"));
        // The open list is as wide as its widest entry.
        ports->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(ports->view()->window()));
        const int widest = ports->view()->fontMetrics().horizontalAdvance(ports->ItemDetail(1));
        // The viewport is measured rather than the popup, because a frame or a scroll bar takes
        // width that the text cannot use.
        QVERIFY2(
            ports->view()->viewport()->width() >= widest,
            qPrintable(QString("%1 < %2").arg(ports->view()->viewport()->width()).arg(widest)));
        // The popup has to grow beyond the closed box; otherwise the check above might pass just
        // because the box is wide.
        QVERIFY(ports->view()->window()->width() > ports->width());
        ports->hidePopup();
    }

    void ctrlOOpensAHeaderSet() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("h.txt").toStdString();
        QCOMPARE(WriteHeaderSet(path, {"from", "a file", "", "", ""}), HeaderSetProblem::None);
        WindowRig rig;
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
        // Queued before the key, since Ctrl+O asks for a path at once and an empty queue counts as
        // cancelled.
        rig.files.answers = {path};
        QTest::keyClick(rig.dialog.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(rig.Edit(1014)->text(), QStringLiteral("from"));
        QCOMPARE(rig.Edit(1016)->text(), QStringLiteral("a file"));
    }

    void closeBoxWithTypedLinesAsks() {
        WindowRig rig;
        rig.Start();
        rig.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
        rig.Edit(1014)->setText("typed");
        // Has to be queued: with an empty script the double answers a Yes/No box with Yes, and the
        // window would close.
        rig.boxes.answers.push_back(BoxAnswer::No);
        rig.dialog->close();
        QCOMPARE(BoxTexts(rig.boxes), std::vector<std::string>{GetTextUtf8(3150)});
        QVERIFY(rig.dialog->isVisible());
        QCOMPARE(rig.Edit(1014)->text(), QStringLiteral("typed"));
        // The No from before only stopped that one close; closing again asks again, and Yes lets
        // the window go.
        rig.boxes.answers.push_back(BoxAnswer::Yes);
        rig.dialog->close();
        QVERIFY(!rig.dialog->isVisible());
    }

    // Enter on a real box gives its default button: No where Yes would lose typed lines.
    void enterOnAQuestionTakesItsDefault_data() {
        QTest::addColumn<bool>("noByDefault");
        QTest::addColumn<int>("answer");
        // The answers are stored as int, so the column needs no meta-type for the enum.
        QTest::newRow("No by default") << true << static_cast<int>(BoxAnswer::No);
        QTest::newRow("Yes by default") << false << static_cast<int>(BoxAnswer::Yes);
    }
    void enterOnAQuestionTakesItsDefault() {
        QFETCH(bool, noByDefault);
        QFETCH(int, answer);
        QWidget owner;
        owner.show();
        ui::QtMessageBoxes boxes("ardevo");
        boxes.SetOwner(&owner);
        // Set up before Show, which blocks in an event loop of its own. The timer fires inside
        // that loop, when the box is up, and the key press ends it.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The owner is a top-level widget as well, so the type and the visibility pick out
                // the box.
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    QTest::keyClick(box, Qt::Key_Return);
                }
            }
        });
        BoxRequest request;
        request.text = GetTextUtf8(ui::kTextUnsavedLines);
        request.buttons = BoxButtons::YesNo;
        request.noByDefault = noByDefault;
        QCOMPARE(static_cast<int>(boxes.Show(request)), answer);
    }

    // Times on the computer's clock, with its offset, and none of it cut off.
    void historyShowsRowsInColumns() {
        // In December this zone is one hour ahead of UTC, so 07:00:00Z must appear as 08:00:00
        // +01:00. The object puts the former zone back when the test ends.
        const test::TimeZone zone("Europe/Berlin");
        WindowRig rig;
        audit::Entry e;
        e.time = "2026-12-22T07:00:00.000Z";
        e.port = "COM3";
        e.model = "MYD";
        // Only the lines after the change are given; the unknown state before it appears as a
        // question mark, "? → Lab".
        e.after = {"Lab"};
        e.verified = true;
        e.ok = true;
        QVERIFY(!rig.trail.Append(e));
        rig.Start();
        rig.dialog->show();
        QStringList cells;
        QString caption;
        QStringList cut;  // headings or cells their column cuts off
        QList<int> grownBy;
        // The history window is modal, so everything done to it has to run from a timer inside its
        // event loop. The results go into the locals above, captured by reference, and are
        // compared once the window has closed.
        QTimer::singleShot(0, [&] {
            auto* history = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(history != nullptr);
            QCoreApplication::processEvents();  // the columns fit once the view has its size
            caption = history->windowTitle();
            auto* rows = history->findChild<QTreeView*>(QString::number(ui::kHistoryListId));
            QVERIFY(rows != nullptr);
            const QAbstractItemModel& model = *rows->model();
            for (int c = 0; c < model.columnCount(); ++c) {
                cells << model.index(0, c).data().toString();
                const QString heading = model.headerData(c, Qt::Horizontal).toString();
                // The heading is measured as well as the cell, because either can be the wider
                // one: a short "yes" may stand below a long title.
                for (const QString& text : {cells.back(), heading}) {
                    if (rows->fontMetrics().horizontalAdvance(text) > rows->columnWidth(c)) {
                        cut << text;
                    }
                }
            }
            // The list takes what the window grows by; the buttons stay at the bottom, Close
            // at the right.
            QWidget* close = history->findChild<QWidget*>("2");
            QWidget* copy = history->findChild<QWidget*>(QString::number(ui::kHistoryCopyBeforeId));
            // Copies of the geometry from before the resize, so that the differences below measure
            // movement only.
            const QRect list0 = rows->geometry(), close0 = close->geometry();
            const QRect copy0 = copy->geometry();
            history->resize(history->size() + QSize(120, 90));
            QCoreApplication::processEvents();
            grownBy = {rows->width() - list0.width(), rows->height() - list0.height(),
                       close->x() - close0.x(),       close->y() - close0.y(),
                       copy->x() - copy0.x(),         copy->y() - copy0.y()};
            // Ends the modal loop; without it OnSysCommand below would not return.
            history->reject();
        });
        // Blocks until the timer's function has closed the history window.
        rig.dialog->Dlg().OnSysCommand(ui::kHistoryCommandId);
        // In pairs of x and y: the list grows by the full 120 and 90, Close moves by both, and the
        // copy button moves down by 90 but stays at its left position.
        QCOMPARE(grownBy, (QList<int>{120, 90, 120, 90, 0, 90}));
        QCOMPARE(cells, (QStringList{"2026-12-22 08:00:00 +01:00", "COM3", "MYD", "",
                                     QString::fromUtf8("? → Lab"), "yes"}));
        QCOMPARE(caption, QString("Header history"));
        // Compared with an empty list rather than by its size, so that a failure names a text that
        // was cut.
        QCOMPARE(cut, QStringList{});
    }

    // Measured, not judged by eye: a text that does not fit its box must show whole in the
    // box's tooltip; every entry of an open list must fit the open list.
    void everyTextFitsOrShowsWhole_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("scale");
        for (int scale : {1, 2}) {
            QTest::newRow(qPrintable(QString("English, scale %1").arg(scale)))
                << kLanguageEnglish << scale;
            QTest::newRow(qPrintable(QString("German, scale %1").arg(scale)))
                << kLanguageGerman << scale;
        }
    }
    void everyTextFitsOrShowsWhole() {
        QFETCH(int, language);
        QFETCH(int, scale);
        const QFont normal = QApplication::font();
        QFont font = normal;
        // Scaling the point size makes the texts larger: a font of 10 points becomes 20 at scale
        // 2.
        font.setPointSizeF(normal.pointSizeF() * scale);
        // Must come before the rig, so that the window is built and its texts are judged with the
        // scaled font.
        QApplication::setFont(font);
        WindowRig rig(language);
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
        for (const Shown& shown : TextsOf(rig)) {
            QWidget* control = rig.Get(shown.id);
            const int width = WidestLine(control->fontMetrics(), shown.text);
            // The agreement is needed in one direction only. A text the view calls too long may
            // still fit by plain measure, as long as the tooltip holds it whole.
            const bool fits = rig.dialog->TextFits(shown.id, shown.text.toStdString());
            // The view's own judgement must agree with plain measuring where it says "fits".
            if (fits) {
                QVERIFY2(width <= control->width(), qPrintable(QString::number(shown.id)));
            } else {
                QVERIFY2(control->toolTip().contains(shown.text),
                         qPrintable(QString("%1 \"%2\"").arg(shown.id).arg(shown.text)));
            }
        }
        for (int id : {1000, 1008, 1009, 1025, 1010, 1011, 1012}) {
            ui::DropDownList* list = rig.List(id);
            // The width for text inside the closed box, which does not depend on the entry chosen,
            // so it is read once for each list.
            const int room = list->TextRoom();
            for (int i = 0; i < list->count(); ++i) {
                // The open list shows the longer detail, so that is what must fit, measured in the
                // font of the popup's view.
                const int open = list->view()->fontMetrics().horizontalAdvance(list->ItemDetail(i));
                QVERIFY2(open <= list->view()->minimumWidth(),
                         qPrintable(QString("%1: %2").arg(id).arg(list->ItemDetail(i))));
                list->setCurrentIndex(i);
                // The index was set from code, so the window is told of the choice here; the
                // tooltip checked next has to belong to this entry.
                rig.dialog->Dlg().OnCommand(id, ui::Notification::SelChange);
                const bool fits = list->fontMetrics().horizontalAdvance(list->itemText(i)) <= room;
                // The line break after the name makes sure that the whole first line of the
                // tooltip is the entry, not just the start of a longer text.
                QVERIFY2(fits || list->toolTip().startsWith(list->itemText(i) + "\n"),
                         qPrintable(QString("%1: %2").arg(id).arg(list->itemText(i))));
            }
        }
        // The window goes before the font is set back, so it is not laid out again for a change
        // that no check looks at.
        rig.dialog.reset();
        QApplication::setFont(normal);
    }
};

// Real widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestDailyWindow)
#include "tst_daily_window.moc"
