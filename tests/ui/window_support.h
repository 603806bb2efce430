#pragma once
// What the window tests share: a main window on a profile in memory with ports that exist by the
// test's say, and ways to find its controls.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "app/texts.h"
#include "recording_boxes.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"
#include "settings/memory_profile.h"
#include "ui/drop_down_list.h"
#include "ui/limited_edit.h"
#include "ui/setup_dlg.h"

namespace ardevo::test {

// The texts of every box asked for, in order.
inline std::vector<std::string> BoxTexts(const RecordingBoxes& boxes) {
    std::vector<std::string> texts;
    for (const BoxRequest& r : boxes.requests) {
        texts.push_back(r.text);
    }
    return texts;
}

// A main window with everything outside it replaced: the profile, the boxes, the language
// dialog, the end of the process and the ports.
struct WindowRig {
    MemoryProfile profile;
    RecordingBoxes boxes;
    std::set<std::string> ports{"COM1", "COM3"};
    std::deque<std::int32_t> languageChoices;  // what the language dialog answers, in turn
    int languageDialogRuns = 0;
    std::vector<int> exitStatuses;
    bool realPorts = false;  // probe and describe through the serial layer
    // With real ports, only the names ARDEVO_PORTS gives exist; the machine's own stay out.
    serialio::DevicePortMap namedPortsOnly{nullptr,
                                           [] { return std::vector<serialio::SerialDevice>{}; }};
    std::unique_ptr<ui::CSetupDlg> dialog;

    explicit WindowRig(std::int32_t language = kLanguageEnglish) {
        if (language != 0) {
            profile.WriteProfileInt("Locale", "LanguageID", language);
        }
    }

    ui::SetupServices Services() {
        ui::SetupServices s;
        s.profile = &profile;
        s.boxes = &boxes;
        s.chooseLanguage = [this] {
            ++languageDialogRuns;
            if (languageChoices.empty()) {
                return 0;
            }
            const std::int32_t choice = languageChoices.front();
            languageChoices.pop_front();
            return choice;
        };
        s.exitProcess = [this](int status) { exitStatuses.push_back(status); };
        if (realPorts) {
            s.ports = &namedPortsOnly;
        } else {
            s.probePort = [this](const std::string& name) {
                return ports.count(name) ? kProbeFree : kProbeMissing;
            };
            s.describePort = [](const std::string& name, int) { return "device of " + name; };
        }
        return s;
    }

    ui::CSetupDlg& Start() {
        g_languageId = 0;
        dialog = std::make_unique<ui::CSetupDlg>(Services());
        dialog->OnInitDialog();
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
