// Preloaded (LD_PRELOAD) by the start-up benchmark: when the first top-level widget has been
// painted, the process ends at once. Start-up then means "from exec to the first frame",
// measured the same way for every program, with no option or hook in the program itself.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_seen && event->type() == QEvent::Paint && widget != nullptr && widget->isWindow()) {
            m_seen = true;
            const QByteArray name = widget->metaObject()->className();
            // Queued: the paint that is under way finishes first.
            QMetaObject::invokeMethod(
                qApp,
                [name] {
                    if (std::getenv("ARDEVO_BENCH_FIRST_FRAME_VERBOSE") != nullptr) {
                        std::fprintf(stderr, "first frame: %s\n", name.constData());
                    }
                    std::fflush(nullptr);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void Install() {
    qApp->installEventFilter(new FirstFrame);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
