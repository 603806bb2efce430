// The header history on its own, from the program's start to the end of the dialog's first
// painted frame, over the trail given: the same view and behaviour the window runs. The
// harness takes the wall time and peak memory of the whole process and compares trails of
// different lengths. Usage: ardevo-bench-history TRAIL  (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "audit/trail_source.h"
#include "ui/dialog_templates.h"
#include "ui/history_dlg.h"
#include "ui/qt/qt_dialog_view.h"

namespace {

// Ends the run once the dialog has painted.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: ardevo-bench-history TRAIL\n", stderr);
        return 2;
    }
    ardevo::audit::TrailOpen opened{};
    std::string why;
    auto trail = ardevo::audit::OpenTrailSource(argv[1], opened, why);
    ardevo::ui::QtDialogView view(ardevo::ui::HistoryDialogTemplate(), Qt::Dialog, nullptr);
    ardevo::ui::CHistoryDlg dlg(view, std::move(trail), {});
    view.InitDialog(dlg);
    FirstPaint watch;
    view.installEventFilter(&watch);
    view.show();
    const int status = QApplication::exec();
    std::fprintf(stderr, "%zu rows found\n", dlg.Rows());
    return status;
}
