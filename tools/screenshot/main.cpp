// ardevo-screenshot: renders the main window as it opens, with a sample model, ports and
// header lines, to a PNG file; with --ports, with the port list open over it.
// Usage: ardevo-screenshot de|en OUTPUT.png [--ports]
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/text_format.h"
#include "app/text_ids.h"
#include "serial/serial_port.h"
#include "settings/memory_profile.h"
#include "ui/qt/qt_setup_window.h"

namespace {

class SilentBoxes : public ardevo::MessageBoxes {
public:
    ardevo::BoxAnswer Show(const ardevo::BoxRequest&) override { return ardevo::BoxAnswer::No; }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool ports = argc == 4 && std::strcmp(argv[3], "--ports") == 0;
    if ((argc != 3 && !ports) ||
        (std::strcmp(argv[1], "de") != 0 && std::strcmp(argv[1], "en") != 0)) {
        std::fprintf(stderr, "Usage: ardevo-screenshot de|en OUTPUT.png [--ports]\n");
        return 2;
    }
    ardevo::MemoryProfile profile;
    profile.WriteProfileInt(
        "Locale", "LanguageID",
        std::strcmp(argv[1], "de") == 0 ? ardevo::kLanguageGerman : ardevo::kLanguageEnglish);
    profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    profile.WriteProfileString("COMSettings", "COMPort", "COM3");
    for (const auto& [entry, value] : {std::pair{"Baudrate", 2400},
                                       {"Databits", 7},
                                       {"Parity", 2},
                                       {"Stopbits", 0},
                                       {"Handshake", 2}}) {
        profile.WriteProfileInt("COMSettings", entry, value);
    }
    SilentBoxes boxes;
    ardevo::ui::SetupServices services;
    services.profile = &profile;
    services.boxes = &boxes;
    services.probePort = [](const std::string& name) {
        return name == "COM1" || name == "COM3" ? ardevo::kProbeFree : ardevo::kProbeMissing;
    };
    services.describePort = [](const std::string&, int) { return std::string(); };
    services.portPresent = [](const std::string& name) { return name == "COM1" || name == "COM3"; };
    services.portDevice = [](const std::string& name) {
        return std::string(name == "COM3" ? "USB serial (FT232R)" : "Serial port");
    };
    // Nothing is written here; the trail stays off, whatever this machine's policy says.
    services.policy = [] { return ardevo::audit::Policy{}; };
    services.ownTrail = "";
    services.exitProcess = [](int status) { std::exit(status); };
    ardevo::ui::QtSetupWindow dialog(services);
    dialog.OnInitDialog();
    const char* lines[] = {"ZOLM Laboratory", "Balance room 2", "", "", ""};
    const int ids[] = {ardevo::ui::kHeaderLine1Id, ardevo::ui::kHeaderLine2Id,
                       ardevo::ui::kHeaderLine3Id, ardevo::ui::kHeaderLine4Id,
                       ardevo::ui::kHeaderLine5Id};
    for (int i = 0; i < 5; ++i) {
        qobject_cast<QLineEdit*>(dialog.Control(ids[i]))->setText(QString::fromUtf8(lines[i]));
    }
    // The status line as a read from this balance leaves it.
    dialog.Dlg().ShowNotice(ardevo::ui::StatusLineText(
        {"COM3", "MYD", "1234567890",
         ardevo::FormatText(ardevo::GetTextUtf8(ardevo::ui::kTextStatusRead), {"10:41"})}));
    dialog.show();
    QApplication::processEvents();
    // The first frame's paint queues the port probe; the shot shows the window after it, as a
    // person sees it, and opens the list only on what the probe left.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QPixmap shot = dialog.grab();
    if (ports) {
        // The open list is a window of its own; laid over the window where it opens.
        auto* list = qobject_cast<QComboBox*>(dialog.Control(ardevo::ui::kPortListId));
        list->showPopup();
        QApplication::processEvents();
        QWidget* popup = list->view()->window();
        const QPoint at = dialog.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        QPixmap wide(std::max(shot.width(), at.x() + popup->width()),
                     std::max(shot.height(), at.y() + popup->height()));
        wide.fill(Qt::transparent);
        QPainter painter(&wide);
        painter.drawPixmap(0, 0, shot);
        painter.drawPixmap(at, popup->grab());
        painter.end();
        shot = wide;
    }
    if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "Cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
