// CSetupDlg's Get and Set, and the progress sink the protocols report to.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>

#include "app/cp1252.h"
#include "balance/transfer.h"
#include "diagnostics/port_diagnosis.h"
#include "ui/limited_edit.h"
#include "ui/setup_dlg.h"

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

// A line as the balance takes it; tells whether it holds anything outside printable ASCII,
// a character Windows-1252 cannot hold counting as such (it goes out as "?").
std::string ToBalanceBytes(const QString& text, bool& marked) {
    const cp1252::Encoded encoded = cp1252::FromUtf8(text.toUtf8().toStdString());
    if (!encoded.complete()) {
        marked = true;
    }
    if (OutsidePrintableAscii(encoded.bytes)) {
        marked = true;
    }
    return encoded.bytes;
}

}  // namespace

void CSetupDlg::OnGetHeader() {
    HeaderLines lines;
    try {
        m_settings.GetHeader(lines);
    } catch (TextId failure) {
        ShowTransferFailure(failure);
        return;
    }
    // Shown whole: the typing limit does not cut what the program sets.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m_edHeader[i]->setText(QString::fromStdString(cp1252::ToUtf8(lines[i])));
    }
}

void CSetupDlg::OnSetHeader() {
    HeaderLines lines;
    bool marked = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = ToBalanceBytes(m_edHeader[i]->text(), marked);
    }
    if (marked && Ask(133, BoxIcon::Warning, BoxButtons::YesNo) == BoxAnswer::No) {
        return;
    }
    try {
        m_settings.SetHeader(lines);
    } catch (TextId failure) {
        ShowTransferFailure(failure);
        return;
    }
    ShowBox(108, BoxIcon::Information);
}

// A port that would not open says why where the system can tell; any other failure shows its
// text as it is.
void CSetupDlg::ShowTransferFailure(TextId failure) {
    AskText(TransferFailureMessage(failure, m_settings), BoxIcon::None, BoxButtons::Ok);
}

void CSetupDlg::SetProgress(std::int32_t position) {
    m_progress->setValue(position);
    PumpMessages();
}

bool CSetupDlg::PumpMessages() {
    QuitKeeper keeper;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !keeper.QuitCame();
}

// Between progress steps the protocols wait up to 20 s. The window keeps painting meanwhile,
// but takes no input until the next step, so re-entry stays where it always was.
void CSetupDlg::InstallIdleHook() {
    // The core runs the hook at most every kIdleIntervalMs; it need not count itself.
    m_settings.GetSerialPort().SetIdleHook([] {
        QuitKeeper keeper;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

}  // namespace ardevo::ui
