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

    // What an entry reads in the open list; the closed box keeps the entry's text.
    void SetItemDetail(int index, const QString& openText);
    QString ItemDetail(int index) const;
    // Lets the open list grow to its widest entry, never narrower than the box.
    void FitPopupWidth();
    // The room the closed box has for its text.
    int TextRoom() const;

    void hidePopup() override;

signals:
    // After the activated() of the pick that closed the list, whatever order Qt has them in.
    void closedUp();
    // The focus went elsewhere than to the list's own popup.
    void focusLost();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_sorted;
};

}  // namespace ardevo::ui
