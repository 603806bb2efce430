#include "ui/qt/qt_setup_window.h"

#include <QAbstractButton>
#include <QLabel>

#include "ui/qt/qt_dialogs.h"

namespace ardevo::ui {
namespace {

// Each label and the control it names, so a screen reader reads the label for the control.
constexpr int kBuddies[][2] = {
    {1001, 1000}, {1003, 1008}, {1004, 1009}, {1026, 1025}, {1005, 1010},
    {1006, 1011}, {1007, 1012}, {1015, 1014}, {1017, 1016}, {1021, 1020},
    {1023, 1022}, {1028, 1027}, {1029, 1019},
};

constexpr int kOwnLogoRadioId = 1036;
constexpr int kOwnLogoEditId = 1033;

SetupServices WithQtDialogs(SetupServices services) {
    if (!services.chooseLanguage) {
        services.chooseLanguage = &RunLanguageDialog;
    }
    if (!services.showAbout) {
        services.showAbout = &ShowAboutBox;
    }
    if (!services.chooseTraceFile) {
        services.chooseTraceFile = &AskTraceFile;
    }
    return services;
}

}  // namespace

QtSetupWindow::QtSetupWindow(const SetupServices& services, QWidget* parent)
    : QtDialogView(MainDialogTemplate(), Qt::Window, parent),
      m_dlg(*this, WithQtDialogs(services)) {
    BindBuddies();
}

QtSetupWindow::~QtSetupWindow() = default;

void QtSetupWindow::BindBuddies() {
    for (const auto& pair : kBuddies) {
        qobject_cast<QLabel*>(Control(pair[0]))->setBuddy(Control(pair[1]));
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
    for (const auto& pair : kBuddies) {
        Control(pair[1])->setAccessibleName(qobject_cast<QLabel*>(Control(pair[0]))->text());
    }
    Control(kOwnLogoEditId)
        ->setAccessibleName(qobject_cast<QAbstractButton*>(Control(kOwnLogoRadioId))->text());
}

}  // namespace ardevo::ui
