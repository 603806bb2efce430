#include "ui/about_dlg.h"

#include <QPushButton>

#include "ui/dialog_builder.h"

namespace ardevo::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const BuiltDialog built = BuildDialog(*this, AboutDialogTemplate());
    setFixedSize(size());
    if (auto* ok = qobject_cast<QPushButton*>(built.Control(1))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
}

}  // namespace ardevo::ui
