// ardevo: reads and programs the header lines of a weighing balance.
#include <QApplication>

#include "serial/port_release.h"
#include "ui/qt/setup_app.h"

int main(int argc, char* argv[]) {
    // Qt takes its own platform options from the command line; the program has none.
    QApplication application(argc, argv);
    // Lets the desktop match the window to its desktop entry (and so to its icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zolm.Ardevo"));
    // The session's end (SIGTERM, SIGHUP) may come in the middle of a transfer.
    const ardevo::PortReleaseGuard releasePorts;
    return ardevo::ui::CSetupApp().InitInstance();
}
