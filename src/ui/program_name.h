#pragma once
// The names the program goes by, from the name of its file. A person reads "Ardevo" on every
// box the program shows without a caption of its own; the settings, the policy and the event
// source keep "ardevo", so an installed Ardevo.exe finds what ardevo.exe stored. A renamed copy
// goes by its own name in both, and so keeps settings of its own.

#include <string>

namespace ardevo::ui {

// "Ardevo" for the program's own name in any letter case; otherwise the name as it is.
std::string BoxCaptionFor(const std::string& fileName);
// "ardevo" for the program's own name in any letter case; otherwise the name as it is.
std::string SettingsNameFor(const std::string& fileName);

}  // namespace ardevo::ui
