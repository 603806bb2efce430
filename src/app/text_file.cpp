/*
 * Writes a whole text in one call: BeginTextFile opens the new file or says why not, Append fills
 * it, and Finish must succeed for Written.
 */
#include "app/text_file.h"

namespace ardevo {

FileWrite WriteTextFile(const std::string& utf8Path, std::string_view content) {
    FileWrite refusal = FileWrite::Failed;
    const std::unique_ptr<NewTextFile> file = BeginTextFile(utf8Path, refusal);
    if (file == nullptr) {
        return refusal;
    }
    return file->Append(content) ? file->Finish() : FileWrite::Failed;
}

bool WriteWholeFile(const std::string& utf8Path, std::string_view content) {
    return WriteTextFile(utf8Path, content) == FileWrite::Written;
}

}  // namespace ardevo
