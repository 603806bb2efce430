#pragma once
// What the window's program answers before Qt starts: --help and --version need no display,
// and with no display at all one line says so instead of Qt's abort.

#include <optional>

namespace ardevo::ui {

// The exit status when the program is done before any window: after --help or --version
// (0), or without a display (1). Nothing when the window shall start.
std::optional<int> AnswerBeforeWindow(int argc, char** argv);

// While it lives, Qt's fatal "could not connect to display" becomes the same one line and
// exit status 1 instead of an abort with a core dump. Hold it while QApplication starts.
class FatalStartGuard {
public:
    FatalStartGuard();
    ~FatalStartGuard();
    FatalStartGuard(const FatalStartGuard&) = delete;
    FatalStartGuard& operator=(const FatalStartGuard&) = delete;
};

}  // namespace ardevo::ui
