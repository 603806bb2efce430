#include "ui/qt/limited_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QValidator>
#include <limits>

namespace ardevo::ui {
namespace {

// Refuses every user edit that would leave more characters than the field allows. Typing,
// pasting, dropping and input methods all pass here. Text the program sets is validated too,
// but it is not yet modified then, and always passes.
class LimitValidator : public QValidator {
public:
    explicit LimitValidator(const LimitedEdit* edit) : QValidator(nullptr), m_edit(edit) {}
    State validate(QString& input, int& /*pos*/) const override {
        if (!m_edit->isModified()) {
            return Acceptable;
        }
        const int allowed = m_edit->AllowedLength();
        return allowed < 0 || input.size() <= allowed ? Acceptable : Invalid;
    }

private:
    const LimitedEdit* m_edit;
};

}  // namespace

LimitedEdit::LimitedEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit's own limit (32767 by default) would cut text the program sets.
    setMaxLength(std::numeric_limits<int>::max());
    auto* validator = new LimitValidator(this);
    validator->setParent(this);
    setValidator(validator);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_acceptedLength = static_cast<int>(text.size()); });
}

int LimitedEdit::AllowedLength() const {
    if (m_limit <= 0) {
        return -1;
    }
    return std::max(m_limit, m_acceptedLength);
}

void LimitedEdit::keyPressEvent(QKeyEvent* event) {
    // A paste that does not fit goes in as far as it fits, as in a Win32 edit.
    if (event == QKeySequence::Paste && !isReadOnly()) {
        InsertClipboardPart();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedEdit::InsertClipboardPart() {
    QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty()) {
        return;
    }
    // A single-line edit takes the pasted text up to its first line break.
    const auto lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0) {
        clip.truncate(lineEnd);
    }
    const int allowed = AllowedLength();
    if (allowed >= 0) {
        const int kept = static_cast<int>(text().size() - selectedText().size());
        clip.truncate(std::max(0, allowed - kept));
    }
    insert(clip);
}

}  // namespace ardevo::ui
