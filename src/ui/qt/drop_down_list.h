#pragma once
// A drop-down list that behaves as the Win32 one does: optionally sorted without regard to
// case, no entry selected until someone selects one, and selection by leading text that never
// notifies the list's handlers (they hear only a user's pick, through activated()).

#include <QComboBox>

namespace ardevo::ui {

class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(bool sorted, QWidget* parent = nullptr);

    // Adds an entry: at the end, or at its alphabetical place in a sorted list. Adding never
    // selects anything. Returns the entry's index.
    int AddString(const QString& text);
    // Empties the list; nothing is selected afterwards.
    void ResetContent();
    // Selects the first entry, from the top, whose text begins with `text` (case-insensitive).
    // Without a match the selection stays. Returns the selected index, or -1 for no match.
    int SelectByText(const QString& text);
    // The selected entry's text, or empty when none is selected.
    QString CurrentText() const;

    bool IsSorted() const { return m_sorted; }

private:
    bool m_sorted;
};

}  // namespace ardevo::ui
