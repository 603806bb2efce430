#include "ui/qt/drop_down_list.h"

#include <QSignalBlocker>

namespace ardevo::ui {

DropDownList::DropDownList(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted) {
    setEditable(false);
}

int DropDownList::AddString(const QString& text) {
    int index = count();
    if (m_sorted) {
        // After every entry that does not sort after the new one, so equal names keep the
        // order in which they came.
        index = 0;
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
