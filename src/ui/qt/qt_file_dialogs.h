#pragma once
// The file dialogs on Qt (header sets, the history's export, the traffic log): the desktop's
// own open and save dialogs.

#include <QPointer>
#include <QWidget>

#include "ui/file_dialogs.h"

namespace ardevo::ui {

class QtFileDialogs : public FileDialogs {
public:
    void SetOwner(QWidget* owner) { m_owner = owner; }
    std::string Ask(const FileRequest& request) override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace ardevo::ui
