#pragma once
// The command line's message boxes and progress: prompts on standard error, waiting for Enter
// only when a person sits at the terminal; a progress bar only on a terminal. Quiet (-q), they
// print nothing and wait for nobody.

#include "app/message_box.h"
#include "settings/settings.h"

namespace ardevo::cli {

class ConsoleBoxes : public MessageBoxes {
public:
    explicit ConsoleBoxes(bool quiet) : m_quiet(quiet) {}
    BoxAnswer Show(const BoxRequest& request) override;

private:
    bool m_quiet;
};

class ConsoleProgress : public IProgressSink {
public:
    explicit ConsoleProgress(bool quiet);
    ~ConsoleProgress() override;
    void SetProgress(std::int32_t position) override;
    // Ends the bar's line before anything else is printed.
    void Finish();

private:
    bool m_terminal;
    bool m_drawn = false;
};

// Whether a person's terminal is on standard input / output / error (one source per platform).
bool StdinIsTerminal();
bool StdoutIsTerminal();
bool StderrIsTerminal();

}  // namespace ardevo::cli
