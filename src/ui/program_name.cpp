/*
 * Compares a file name with the program's own, ignoring letter case, and picks the caption or
 * settings name by that one test.
 */
#include "ui/program_name.h"

#include <algorithm>
#include <string_view>

#include "app/ascii.h"

namespace ardevo::ui {
namespace {

bool IsOwnName(const std::string& fileName) {
    constexpr std::string_view kOwn = "ardevo";
    // Both ends are given, so lengths must match too: "ardevo2" and an empty name fail.
    return std::equal(fileName.begin(), fileName.end(), kOwn.begin(), kOwn.end(),
                      [](char a, char b) { return ascii::Lower(a) == b; });
}

}  // namespace

std::string BoxCaptionFor(const std::string& fileName) {
    return IsOwnName(fileName) ? "Ardevo" : fileName;
}

std::string SettingsNameFor(const std::string& fileName) {
    return IsOwnName(fileName) ? "ardevo" : fileName;
}

}  // namespace ardevo::ui
