// ardevo: reads and programs the header lines of a weighing balance.
#include <QApplication>
#include <memory>

#include "serial/port_release.h"
#include "ui/qt/setup_app.h"
#include "ui/qt/start_checks.h"

int main(int argc, char* argv[]) {
    if (const auto status = ardevo::ui::AnswerBeforeWindow(argc, argv)) {
        return *status;
    }
    // Qt takes its own platform options from the command line, the program only the two above.
    std::unique_ptr<QApplication> application;
    {
        const ardevo::ui::FatalStartGuard guard;
        application = std::make_unique<QApplication>(argc, argv);
    }
    // Lets the desktop match the window to its desktop entry (and so to its icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zolm.Ardevo"));
    // The session's end (SIGTERM, SIGHUP) may come in the middle of a transfer.
    const ardevo::PortReleaseGuard releasePorts;
    return ardevo::ui::CSetupApp().InitInstance();
}
