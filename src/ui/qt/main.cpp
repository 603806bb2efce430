// ardevo: reads and programs the header lines of a weighing balance.
#include <QApplication>

#include "ui/qt/setup_app.h"

int main(int argc, char* argv[]) {
    // Qt takes its own platform options from the command line; the program has none.
    QApplication application(argc, argv);
    // Lets the desktop match the window to its desktop entry (and so to its icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zolm.Ardevo"));
    return ardevo::ui::CSetupApp().InitInstance();
}
