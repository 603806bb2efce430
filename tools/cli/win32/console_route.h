#pragma once
// ardevo-cli in a Windows console. The program prints UTF-8 through the C library; a console
// shows it right only as UTF-16 through WriteConsoleW, whatever its code page, so while a
// ConsoleRoute lives, what goes to standard output or error that is a console passes through
// a pipe to a thread that writes it there as UTF-16. A pipe or a file gets the UTF-8 bytes as
// they are. The console's code pages are the ones it had: only the input code page is UTF-8
// while the program runs (so that typed lines arrive as UTF-8), and it goes back at the end,
// on Ctrl+C, Ctrl+Break and when the console closes.

#include <memory>

namespace ardevo::cli::win32 {

class ConsoleRoute {
public:
    ConsoleRoute();
    ConsoleRoute(const ConsoleRoute&) = delete;
    ConsoleRoute& operator=(const ConsoleRoute&) = delete;
    // Writes what is still on its way, then gives the console its own streams and code pages.
    ~ConsoleRoute();

private:
    struct Route;
    std::unique_ptr<Route> m_out;
    std::unique_ptr<Route> m_err;
};

}  // namespace ardevo::cli::win32
