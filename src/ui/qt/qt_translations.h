#pragma once
// Qt's own texts (the standard buttons of message boxes and the edits' context menus) in the
// interface language: Qt's German catalogue while German is current, none otherwise.

#include <cstdint>

namespace ardevo::ui {

// Installs or removes Qt's German translation to follow `languageId`. Returns whether Qt's
// texts are now German.
bool FollowLanguageInQt(std::int32_t languageId);

}  // namespace ardevo::ui
