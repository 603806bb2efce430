/*
 * Gives a Qt combo box the selection and notification habits of a Win32 list. Entries come in
 * through AddString, which finds the place and then puts right the selection that Qt moved.
 * Changes of selection made by the program run under a signal blocker, while a closed popup and a
 * lost focus are announced by separate signals. An entry may carry a second text under an item
 * role, which the delegate paints in the open list and the popup's width is measured from.
 */
#include "ui/qt/drop_down_list.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace ardevo::ui {
namespace {

// One past Qt::UserRole, which setItemData uses by default, so a detail cannot overwrite data
// stored there.
constexpr int kDetailRole = Qt::UserRole + 1;

// The open list shows an entry's detail where it has one.
class DetailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base fills in the model's text first. Only the painted copy is replaced, so sorting
        // and matching still see the entry's own text.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString detail = index.data(kDetailRole).toString();
        if (!detail.isEmpty()) {
            option->text = detail;
        }
    }
};

}  // namespace

DropDownList::DropDownList(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted) {
    setEditable(false);
    // setItemDelegate takes no ownership, so the view is also made the delegate's parent and
    // deletes it.
    view()->setItemDelegate(new DetailDelegate(view()));
}

void DropDownList::SetItemDetail(int index, const QString& openText) {
    setItemData(index, openText, kDetailRole);
}

QString DropDownList::ItemDetail(int index) const {
    const QString detail = itemData(index, kDetailRole).toString();
    return detail.isEmpty() ? itemText(index) : detail;
}

void DropDownList::FitPopupWidth() {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(ItemDetail(i)));
    }
    // The entries' padding, the frame and a scroll bar that may show.
    const int chrome = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) +
                       2 * view()->frameWidth() + view()->verticalScrollBar()->sizeHint().width() +
                       metrics.averageCharWidth() * 2;
    // With a widest entry of 200 and 40 around it, a box of 180 gets a popup of at least 240,
    // while a box of 300 keeps 300. Entries added later are not measured until the next call.
    view()->setMinimumWidth(std::max(width(), widest + chrome));
}

int DropDownList::TextRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .width();
}

void DropDownList::hidePopup() {
    QComboBox::hidePopup();
    // The zero timer waits for the event loop, so the code that closed the popup finishes first.
    QTimer::singleShot(0, this, &DropDownList::closedUp);
}

void DropDownList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        emit focusLost();
    }
}

int DropDownList::AddString(const QString& text) {
    int index = count();
    if (m_sorted) {
        // After every entry that does not sort after the new one, so equal names keep the
        // order in which they came.
        index = 0;
        // With "Ada" and "Bob" present, "bob" compares equal to "Bob" and goes in at 2.
        while (index < count() &&
               QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    const int selected = currentIndex();
    const QSignalBlocker blocker(this);
    insertItem(index, text);
    // QComboBox selects the first entry put into an empty list; a Win32 list does not.
    if (selected < 0) {
        setCurrentIndex(-1);
    } else if (index <= selected) {
        // With entry 2 selected and the new one put in at 1, the same entry is now number 3.
        setCurrentIndex(selected + 1);
    }
    return index;
}

void DropDownList::ResetContent() {
    const QSignalBlocker blocker(this);
    clear();
    setCurrentIndex(-1);
}

int DropDownList::SelectByText(const QString& text) {
    for (int i = 0; i < count(); ++i) {
        // An empty text begins any entry, so it selects entry 0 of a list that is not empty.
        if (itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            const QSignalBlocker blocker(this);
            setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

QString DropDownList::CurrentText() const {
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

}  // namespace ardevo::ui
