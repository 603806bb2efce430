// ardevo-label-forms FOLDER: writes the 20 label-printer resources into FOLDER, one file each,
// named after the resource: .epl for the label forms, .txt for the balance initialisation
// scripts, .pcx for the logo. The bytes are written exactly as embedded.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "labels/label_resources.h"

namespace {

using ardevo::labels::LabelResourceKind;

std::string_view ExtensionOf(LabelResourceKind kind) {
    switch (kind) {
        case LabelResourceKind::Form:
            return ".epl";
        case LabelResourceKind::InitScript:
            return ".txt";
        case LabelResourceKind::Logo:
            return ".pcx";
    }
    return ".bin";
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "ardevo-label-forms");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const auto& resource : ardevo::labels::LabelResources()) {
        std::string name(resource.name);
        name += ExtensionOf(resource.kind);
        const std::filesystem::path path = folder / name;
        if (!WriteFile(path, resource.bytes)) {
            std::fprintf(stderr, "%s: cannot write\n", path.string().c_str());
            return 1;
        }
        std::printf("%-28s %5zu bytes\n", name.c_str(), resource.bytes.size());
    }
    return 0;
}
