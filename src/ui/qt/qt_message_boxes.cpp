/*
 * Shows one message box and maps its result to a BoxAnswer. A box with an owner runs through
 * exec(), one without through RunUnowned; either way the caller waits until the box is finished.
 */
#include "ui/qt/qt_message_boxes.h"

#include <QEventLoop>
#include <QMessageBox>

namespace ardevo::ui {
namespace {

QMessageBox::Icon ToQt(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Runs a box that has no owner: it is modal to nothing, so the main window goes on taking
// input while the box waits in a local event loop.
int RunUnowned(QMessageBox& box) {
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    // Connected before the box shows; finished comes for a button, Escape and the close command
    // alike, so each of them ends the loop.
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
    return box.result();
}

}  // namespace

BoxAnswer QtMessageBoxes::Show(const BoxRequest& request) {
    // The pointer is null before SetOwner and after the window is destroyed, so an owned box then
    // runs as an unowned one.
    QWidget* owner = request.owned ? m_owner.data() : nullptr;
    const QString caption =
        request.caption.empty() ? m_applicationName : QString::fromStdString(request.caption);
    const auto buttons = request.buttons == BoxButtons::YesNo
                             ? QMessageBox::Yes | QMessageBox::No
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(ToQt(request.icon), caption, QString::fromStdString(request.text), buttons,
                    owner);
    // Keeps Qt from taking a text that contains tags for rich text.
    box.setTextFormat(Qt::PlainText);
    if (request.buttons == BoxButtons::YesNo) {
        box.setDefaultButton(request.noByDefault ? QMessageBox::No : QMessageBox::Yes);
    }
    const int result = owner != nullptr ? box.exec() : RunUnowned(box);
    if (request.buttons == BoxButtons::Ok) {
        // A box with one button has one answer, however it was closed.
        return BoxAnswer::Ok;
    }
    return result == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace ardevo::ui
