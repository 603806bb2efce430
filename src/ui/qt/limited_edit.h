#pragma once
// A single-line edit with the Win32 typing limit: the user cannot type or paste beyond the
// limit, while text that is already there or that the program sets is never cut. A limit of
// 0 (or below) lifts it. QLineEdit::setMaxLength would cut the program's text, so the limit is
// enforced on user edits only.

#include <QLineEdit>

namespace ardevo::ui {

class LimitedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedEdit(QWidget* parent = nullptr);

    void SetLimitText(int limit) { m_limit = limit; }
    int LimitText() const { return m_limit; }

    // How many characters a user edit may leave in the field: the limit, or more when the
    // program put more there; -1 when there is no limit.
    int AllowedLength() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InsertClipboardPart();

    int m_limit = 0;
    int m_acceptedLength = 0;  // length after the last accepted change, user's or program's
};

}  // namespace ardevo::ui
