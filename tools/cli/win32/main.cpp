// ardevo-cli on Windows: the arguments come as UTF-16 and are handed on as UTF-8, and the
// console shows the UTF-8 the program prints, so "Größe" survives both ways.

#include <string>
#include <vector>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "cli.h"

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(ardevo::win32::Utf8FromWide(std::wstring(argv[i])));
    }
    return ardevo::cli::Main(args);
}
