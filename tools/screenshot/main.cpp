// ardevo-screenshot: renders the main window as it opens, with a sample model, ports and
// header lines, to a PNG file. Usage: ardevo-screenshot de|en OUTPUT.png
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <cstring>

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
    if (argc != 3 || (std::strcmp(argv[1], "de") != 0 && std::strcmp(argv[1], "en") != 0)) {
        std::fprintf(stderr, "Usage: ardevo-screenshot de|en OUTPUT.png\n");
        return 2;
    }
    MemoryProfile profile;
    profile.WriteProfileInt("Locale", "LanguageID", std::strcmp(argv[1], "de") == 0 ? 1031 : 1033);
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
        return name == "COM1" || name == "COM3" ? kProbeFree : kProbeMissing;
    };
    services.describePort = [](const std::string&, int) { return std::string(); };
    services.exitProcess = [](int status) { std::exit(status); };
    ardevo::ui::QtSetupWindow dialog(services);
    dialog.OnInitDialog();
    const char* lines[] = {"ZOLM Laboratory", "Balance room 2", "", "", ""};
    const int ids[] = {1014, 1016, 1020, 1022, 1027};
    for (int i = 0; i < 5; ++i) {
        qobject_cast<QLineEdit*>(dialog.Control(ids[i]))->setText(QString::fromUtf8(lines[i]));
    }
    dialog.show();
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "Cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
