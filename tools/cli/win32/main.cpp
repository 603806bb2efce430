// ardevo-cli on Windows: the arguments come as UTF-16 and are handed on as UTF-8, and what the
// program prints in UTF-8 reaches a console as UTF-16, so "Größe" survives both ways whatever
// the console's code page, which stays as it was.

#include <string>
#include <vector>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "cli.h"
#include "win32/console_route.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(ardevo::win32::Utf8FromWide(std::wstring(argv[i])));
    }
    const ardevo::cli::win32::ConsoleRoute console;
    return ardevo::cli::Main(args);
}
