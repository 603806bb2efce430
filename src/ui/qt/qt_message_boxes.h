#pragma once
// Message boxes on Qt Widgets. A box owned by the main window blocks it while open; a box
// without an owner (the print-key prompts) leaves the main window usable.

#include <QPointer>
#include <QString>

#include "app/message_box.h"

class QWidget;

namespace ardevo::ui {

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QString applicationName)
        : m_applicationName(std::move(applicationName)) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }
    BoxAnswer Show(const BoxRequest& request) override;

private:
    QString m_applicationName;
    QPointer<QWidget> m_owner;
};

}  // namespace ardevo::ui
