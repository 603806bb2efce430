/*
 * Puts questions and progress on standard error, which leaves standard output to the results. Show
 * picks its answer without asking when quiet or when nobody is at the terminal; the progress bar
 * redraws one line until Finish ends it.
 */
#include "console.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "app/text_ids.h"

namespace ardevo::cli {

BoxAnswer ConsoleBoxes::Show(const BoxRequest& request) {
    if (m_quiet) {
        return request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
    }
    const std::string caption = request.caption.empty() ? "ardevo-cli" : request.caption;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), request.text.c_str());
    const bool person = StdinIsTerminal();
    if (request.buttons == BoxButtons::YesNo) {
        // Reading here would swallow a line of piped input, such as the header lines of `--file
        // -`. The question has been printed by now and counts as declined.
        if (!person) {
            return BoxAnswer::No;
        }
        std::fprintf(stderr, "%s ", GetTextUtf8(kTextYesNo).c_str());
        std::string answer;
        std::getline(std::cin, answer);
        // "j" for the German "ja"; "y" is understood in every language.
        const bool yes = answer == "y" || answer == "Y" || answer == "j" || answer == "J";
        return yes ? BoxAnswer::Yes : BoxAnswer::No;
    }
    if (person) {
        std::fprintf(stderr, "%s ", GetTextUtf8(kTextPressEnter).c_str());
        std::string ignored;
        std::getline(std::cin, ignored);
    }
    return BoxAnswer::Ok;
}

ConsoleProgress::ConsoleProgress(bool quiet) : m_terminal(!quiet && StderrIsTerminal()) {}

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
    // 20 cells of 5 percent: 47 gives 9 marks and 11 blanks. The clamp keeps both numbers from
    // going negative, which printf would read as no precision or as left alignment.
    const int filled = position < 0 ? 0 : position > 100 ? 20 : position / 5;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "####################", 20 - filled, "",
                 position);
    std::fflush(stderr);
    m_drawn = true;
}

}  // namespace ardevo::cli
