/*
 * Turns a FileRequest into one modal file dialog and answers with the chosen path, or an empty
 * string when the user cancels. Saving needs a dialog object of its own, as Qt's static save call
 * takes no default suffix.
 */
#include "ui/qt/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace ardevo::ui {

std::string QtFileDialogs::Ask(const FileRequest& request) {
    const QString title = QString::fromStdString(request.title);
    // With no folder of its own the dialog starts at home, where a desktop's dialogs start.
    const QString folder =
        request.folder.empty() ? QDir::homePath() : QString::fromStdString(request.folder);
    const QString filter = QString::fromStdString(request.filter);
    if (!request.save) {
        return QFileDialog::getOpenFileName(m_owner, title, folder, filter).toStdString();
    }
    QFileDialog dialog(m_owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only to a name typed without a suffix: with "txt", "trace" comes back as "trace.txt".
    dialog.setDefaultSuffix(QString::fromStdString(request.suffix));
    dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
}

}  // namespace ardevo::ui
