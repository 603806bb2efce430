#include "ui/qt/qt_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace ardevo::ui {
namespace {

// Holds back a quit request that arrives while a handler dispatches events, so that the
// main loop, not the running transfer, sees it.
class QuitKeeper : public QObject {
public:
    QuitKeeper() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitKeeper() override {
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_quit) {
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        }
    }
    QuitKeeper(const QuitKeeper&) = delete;
    QuitKeeper& operator=(const QuitKeeper&) = delete;
    bool QuitCame() const { return m_quit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            m_quit = true;
            return true;
        }
        return false;
    }

private:
    bool m_quit = false;
};

}  // namespace

bool PumpAllMessages() {
    QuitKeeper keeper;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !keeper.QuitCame();
}

void PumpPaintOnly() {
    QuitKeeper keeper;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ardevo::ui
