#include "ui/qt/setup_app.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "settings/user_profile.h"
#include "ui/program_name.h"
#include "ui/qt/qt_message_boxes.h"
#include "ui/qt/qt_setup_window.h"

namespace ardevo::ui {

QString CSetupApp::ApplicationName() {
    // The file itself, not the name it was called by: a copy under another name gets settings
    // of its own, as the original's module name did.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int CSetupApp::InitInstance(SetupServices services) {
    const std::string file = ApplicationName().toStdString();
    const QString name = QString::fromStdString(SettingsNameFor(file));
    QCoreApplication::setApplicationName(name);
    const auto profile = OpenUserProfile(name.toStdString());
    QtMessageBoxes boxes(QString::fromStdString(BoxCaptionFor(file)));
    if (services.profile == nullptr) {
        services.profile = profile.get();
    }
    if (services.boxes == nullptr) {
        services.boxes = &boxes;
    }
    QtSetupWindow dialog(services);
    boxes.SetOwner(&dialog);
    dialog.DoModal();
    return 0;
}

}  // namespace ardevo::ui
