#pragma once
// What the window tests share: a main window on a profile in memory with ports that exist by the
// test's say, and ways to find its controls.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "app/texts.h"
#include "stand_ins.h"
#include "ui/qt/drop_down_list.h"
#include "ui/qt/limited_edit.h"
#include "ui/qt/qt_setup_window.h"
#include "ui/window_texts.h"

namespace ardevo::test {

// What a label shows: its text without the mnemonic marker.
inline QString ShownText(const QLabel* label) {
    return QString::fromStdString(ui::WithoutMnemonic(label->text().toStdString()));
}

// A main window on Qt with everything outside it replaced.
struct WindowRig : StandIns {
    std::unique_ptr<ui::QtSetupWindow> dialog;

    using StandIns::StandIns;

    ui::QtSetupWindow& Start() {
        g_languageId = 0;
        dialog = std::make_unique<ui::QtSetupWindow>(Services());
        dialog->OnInitDialog();
        // What the window does once it has painted its first frame, shown or not here.
        if (!dialog->EndedDuringInit()) {
            dialog->Dlg().OnShown();
        }
        return *dialog;
    }

    template <typename T = QWidget>
    T* Get(int id) const {
        return qobject_cast<T*>(dialog->Control(id));
    }
    ui::DropDownList* List(int id) const { return Get<ui::DropDownList>(id); }
    ui::LimitedEdit* Edit(int id) const { return Get<ui::LimitedEdit>(id); }

    // Picks an entry as a user does: the list's activated signal, as a click in it gives.
    void Pick(int listId, const QString& text) const {
        ui::DropDownList* list = List(listId);
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        list->setCurrentIndex(index);
        emit list->activated(index);
        // A pick in the open list closes it.
        emit list->closedUp();
    }
};

inline QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

inline QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace ardevo::test
