#pragma once
// CAboutDlg: the program's icon, name and version (dialog 100); a fresh one for each showing.

#include <QDialog>

namespace ardevo::ui {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace ardevo::ui
