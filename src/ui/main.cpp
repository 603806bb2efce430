// ardevo: reads and programs the header lines of a weighing balance.
#include <QApplication>

#include "ui/setup_app.h"

int main(int argc, char* argv[]) {
    // Qt takes its own platform options from the command line; the program has none.
    QApplication application(argc, argv);
    return ardevo::ui::CSetupApp().InitInstance();
}
