#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>

#include "app/text_ids.h"
#include "app/texts.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

QtLanguageDlg::QtLanguageDlg(QWidget* parent, std::int32_t* choice)
    : QtDialogView(LanguageDialogTemplate(), Qt::Dialog, parent), m_dlg(*this, choice) {
    InitDialog(m_dlg);
}

QtAboutDlg::QtAboutDlg(QWidget* parent)
    : QtDialogView(AboutDialogTemplate(), Qt::Dialog, parent), m_dlg(*this) {
    InitDialog(m_dlg);
}

std::int32_t RunLanguageDialog() {
    std::int32_t choice = 0;
    QtLanguageDlg dialog(nullptr, &choice);
    dialog.exec();
    return choice;
}

void ShowAboutBox() {
    QtAboutDlg about(nullptr);
    about.exec();
}

std::optional<std::string> AskTraceFile() {
    const QString title = QString::fromStdString(GetTextUtf8(kTextLogTrafficTitle));
    const QString suggested = QDir::home().filePath(QStringLiteral("ardevo-traffic.txt"));
    const QString filter = QString::fromStdString(GetTextUtf8(kTextTrafficLogFilter));
    const QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(path).toStdString();
}

}  // namespace ardevo::ui
