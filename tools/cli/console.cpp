#include "console.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace ardevo::cli {

BoxAnswer ConsoleBoxes::Show(const BoxRequest& request) {
    const std::string caption = request.caption.empty() ? "ardevo-cli" : request.caption;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), request.text.c_str());
    const bool person = StdinIsTerminal();
    if (request.buttons == BoxButtons::YesNo) {
        if (!person) {
            return BoxAnswer::No;
        }
        std::fprintf(stderr, "[y/N] ");
        std::string answer;
        std::getline(std::cin, answer);
        return answer == "y" || answer == "Y" ? BoxAnswer::Yes : BoxAnswer::No;
    }
    if (person) {
        std::fprintf(stderr, "Press Enter to go on. ");
        std::string ignored;
        std::getline(std::cin, ignored);
    }
    return BoxAnswer::Ok;
}

ConsoleProgress::ConsoleProgress() : m_terminal(StderrIsTerminal()) {}

ConsoleProgress::~ConsoleProgress() {
    Finish();
}

void ConsoleProgress::Finish() {
    if (m_drawn) {
        std::fputc('\n', stderr);
        m_drawn = false;
    }
}

void ConsoleProgress::SetProgress(std::int32_t position) {
    if (!m_terminal) {
        return;
    }
    const int filled = position < 0 ? 0 : position > 100 ? 20 : position / 5;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "####################", 20 - filled, "",
                 position);
    std::fflush(stderr);
    m_drawn = true;
}

}  // namespace ardevo::cli
