#pragma once
// Files a person keeps (header sets, exported lists): read whole, and written whole through a
// new file beside the target, so that a failure leaves an older file as it was. Paths are
// UTF-8 on every platform; each platform turns them into its own form.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace ardevo {

enum class FileWrite {
    Written,
    ReadOnly,  // the target exists and may not be written: it was left as it is
    Failed,    // the file (or its folder) cannot be written, or the target is no regular file
};

// Writes through a new file of a name nobody can have planted, then puts it in the target's
// place. A target that is a symlink stays one: the file it names is replaced, as editors do. An
// existing target keeps its permissions (and, where allowed, its owner).
FileWrite WriteTextFile(const std::string& utf8Path, std::string_view content);
// A file written in parts (a long export), then put in the target's place as WriteTextFile puts
// its file; dropped, with the target left as it was, when destroyed before Finish().
class NewTextFile {
public:
    virtual ~NewTextFile() = default;
    virtual bool Append(std::string_view content) = 0;
    // Flushes the file and puts it in the target's place; Written or Failed.
    virtual FileWrite Finish() = 0;
};
// The new file beside `utf8Path`, or null with `refusal` saying why (ReadOnly or Failed).
std::unique_ptr<NewTextFile> BeginTextFile(const std::string& utf8Path, FileWrite& refusal);
// WriteTextFile() == Written.
bool WriteWholeFile(const std::string& utf8Path, std::string_view content);

enum class FileRead {
    Read,
    Unreadable,  // missing, not permitted, a folder, or a read error
    NotAFile,    // a FIFO, a device or a socket: refused at once rather than read like `cat`
    TooLarge,    // more than the limit given
};

struct ReadResult {
    FileRead outcome = FileRead::Unreadable;
    int error = 0;  // for Unreadable: why, as an errno value
    std::string content;
};

// A stream the C library writes or reads (`mode` as std::fopen takes it), by a UTF-8 path on
// every platform; Windows opens it by its wide name, so a folder the ANSI code page cannot spell
// ("Łódź") is reached too. Null with errno set when it cannot be opened.
std::FILE* OpenStream(const std::string& utf8Path, const char* mode);

// The file's bytes, at most `limit` of them. Only a regular file is read: a FIFO would block
// and a device never end.
ReadResult ReadTextFile(const std::string& utf8Path, std::size_t limit);

}  // namespace ardevo
