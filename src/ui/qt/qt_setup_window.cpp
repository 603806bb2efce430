#include "ui/qt/qt_setup_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSocketNotifier>

#include "ui/qt/qt_dialogs.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

SetupServices WithQtDialogs(SetupServices services, FileDialogs& files, QWidget* owner) {
    if (services.files == nullptr) {
        services.files = &files;
    }
    if (!services.runDialog) {
        services.runDialog = [owner](const DialogTemplate& dialogTemplate, const auto& make) {
            QtDialogView view(dialogTemplate, Qt::Dialog, owner);
            const std::unique_ptr<DialogHandler> handler = make(view);
            view.InitDialog(*handler);
            view.exec();
        };
    }
    if (!services.chooseLanguage) {
        services.chooseLanguage = &RunLanguageDialog;
    }
    if (!services.showAbout) {
        services.showAbout = &ShowAboutBox;
    }
    return services;
}

}  // namespace

QtSetupWindow::QtSetupWindow(const SetupServices& services, QWidget* parent)
    : QtDialogView(MainDialogTemplate(), Qt::Window, parent),
      m_dlg(*this, WithQtDialogs(services, m_files, this)) {
    m_files.SetOwner(this);
    BindBuddies();
    WatchDevices();
}

// udev tells of devices at once where the build has it; the port list looks every few
// seconds anyway.
void QtSetupWindow::WatchDevices() {
    m_deviceEvents = OpenDeviceEvents();
    const int descriptor = m_deviceEvents->Descriptor();
    if (descriptor < 0) {
        return;
    }
    m_deviceNotifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(m_deviceNotifier.get(), &QSocketNotifier::activated, this, [this] {
        if (m_deviceEvents->TakeEvents()) {
            m_dlg.OnDeviceChange();
        }
    });
}

QtSetupWindow::~QtSetupWindow() {
    DetachHandler();
}

void QtSetupWindow::BindBuddies() {
    for (const LabelFor& label : MainLabels()) {
        qobject_cast<QLabel*>(Control(label.labelId))->setBuddy(Control(label.controlId));
    }
    for (QWidget* control : Built().controls) {
        if (control->objectName().isEmpty() && qobject_cast<QLabel*>(control)) {
            control->setAccessibleName(QStringLiteral("ZOLM"));  // the logo shows the name
        }
    }
}

// A list reads its entry as its value, so it is named after its label explicitly; the
// own-logo edit is named by the radio button beside it.
void QtSetupWindow::LanguageApplied(std::int32_t languageId) {
    QtDialogView::LanguageApplied(languageId);
    for (const LabelFor& label : MainLabels()) {
        const QString text = qobject_cast<QLabel*>(Control(label.labelId))->text();
        Control(label.controlId)
            ->setAccessibleName(QString::fromStdString(WithoutMnemonic(text.toStdString())));
    }
    Control(kOwnLogoEditId)
        ->setAccessibleName(qobject_cast<QAbstractButton*>(Control(kOwnLogoRadioId))->text());
}

}  // namespace ardevo::ui
