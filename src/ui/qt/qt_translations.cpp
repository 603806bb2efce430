#include "ui/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "app/texts.h"

namespace ardevo::ui {

bool FollowLanguageInQt(std::int32_t languageId) {
    // Owned by the application, so it goes with it.
    static QPointer<QTranslator> german;
    // With no language chosen the catalogue speaks the desktop's language; so does Qt.
    const std::int32_t language = (languageId & 0x3FF) == 0 ? DesktopLanguage() : languageId;
    const bool wantGerman = (language & 0xFFFF) == kLanguageGerman;
    if (wantGerman && german == nullptr) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_de"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            german = translator;
            QCoreApplication::installTranslator(german);
        } else {
            delete translator;
        }
    } else if (!wantGerman && german != nullptr) {
        QCoreApplication::removeTranslator(german);
        delete german;
        german = nullptr;
    }
    return german != nullptr;
}

}  // namespace ardevo::ui
