#include "app/text_file.h"

#include <filesystem>
#include <fstream>

namespace ardevo {

namespace fs = std::filesystem;

bool ReplaceFile(const std::string& utf8Path, std::string_view content) {
    // A narrow path would mean the ANSI code page on Windows.
    const fs::path target(std::u8string(utf8Path.begin(), utf8Path.end()));
    fs::path temporary = target;
    temporary += ".part";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace ardevo
