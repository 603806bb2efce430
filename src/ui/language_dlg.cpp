#include "ui/language_dlg.h"

#include <QPushButton>

#include "app/texts.h"
#include "ui/dialog_builder.h"

namespace ardevo::ui {

CLanguageDlg::CLanguageDlg(QWidget* parent, std::int32_t* choice)
    : QDialog(parent), m_choice(choice) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const BuiltDialog built = BuildDialog(*this, LanguageDialogTemplate());
    setFixedSize(size());
    auto* german = qobject_cast<QPushButton*>(built.Control(1007));
    auto* english = qobject_cast<QPushButton*>(built.Control(1008));
    // The flags show no text; a screen reader says the language each stands for.
    german->setAccessibleName(QStringLiteral("Deutsch"));
    english->setAccessibleName(QStringLiteral("English"));
    // A focused flag answers Enter, as a focused push button does in a dialog.
    german->setAutoDefault(true);
    english->setAutoDefault(true);
    connect(german, &QPushButton::clicked, this, &CLanguageDlg::OnGerman);
    connect(english, &QPushButton::clicked, this, &CLanguageDlg::OnEnglish);
    german->setFocus(Qt::OtherFocusReason);
}

void CLanguageDlg::OnGerman() {
    *m_choice = kLanguageGerman;
    done(0);
}

void CLanguageDlg::OnEnglish() {
    *m_choice = kLanguageEnglish;
    done(0);
}

std::int32_t RunLanguageDialog() {
    std::int32_t choice = 0;
    CLanguageDlg dialog(nullptr, &choice);
    dialog.exec();
    return choice;
}

}  // namespace ardevo::ui
