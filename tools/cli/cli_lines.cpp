#include "cli_lines.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "app/cp1252.h"
#include "app/failures.h"
#include "app/text_ids.h"
#include "balance/header_set.h"
#include "balance/transfer.h"

namespace ardevo::cli {

namespace {

// The system's own words for why a file could not be read.
Problem CannotRead(const std::string& name, int error) {
    return Problem{kTextCannotRead, {name, std::strerror(error)}};
}

std::optional<Problem> ReadAll(std::FILE* in, const std::string& name, std::string& content) {
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        content.append(buffer, got);
        if (content.size() > kMaxLinesFileBytes)
            return Problem{kTextFileTooLarge, {name, std::to_string(kMaxLinesFileBytes)}};
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(in))
        return CannotRead(name, errno);
    return std::nullopt;
}

std::optional<Problem> ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
    if (path == "-")
        return ReadLines(stdin, "-", lines);
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file)
        return CannotRead(path, errno);
    return ReadLines(file.get(), path, lines);
}

// Windows-1252 cannot hold the character, no balance takes a NUL, and the model says how long.
std::optional<Problem> Encode(const std::vector<std::string>& utf8, const BalanceModel& model,
                              HeaderLines& lines) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const cp1252::Encoded e = cp1252::FromUtf8(utf8[i]);
        if (!e.complete())
            return Problem{kTextNotWindows1252, {number, std::to_string(e.firstUnmappable + 1)}};
        if (e.bytes.find('\0') != std::string::npos)
            return Problem{kFailNulInLine, {}};
        // One byte a character in Windows-1252, so the bytes count what the balance shows.
        const auto limit = static_cast<std::size_t>(model.MaxHeaderLength);
        if (model.MaxHeaderLength > 0 && e.bytes.size() > limit) {
            return Problem{
                kTextLineTooLong,
                {number, std::to_string(e.bytes.size()), model.Name, std::to_string(limit)}};
        }
        lines[i] = e.bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Problem> ReadLines(std::FILE* in, const std::string& name,
                                 std::vector<std::string>& lines) {
    std::string content;
    if (auto problem = ReadAll(in, name, content))
        return problem;
    // The header-set format the window opens and saves; the model's limit is Encode's.
    const HeaderSetRead read = ParseHeaderSet(content, 0);
    if (read.problem == HeaderSetProblem::TooManyLines)
        return Problem{kTextFileMoreThanFive, {name}};
    lines.assign(read.lines.begin(), read.lines.end());
    return std::nullopt;
}

std::optional<Problem> PrepareLines(const Options& o, const BalanceModel& model,
                                    HeaderLines& lines) {
    std::vector<std::string> utf8 = o.lines;
    if (o.file) {
        if (auto problem = ReadFileLines(*o.file, utf8))
            return problem;
    }
    if (auto problem = Encode(utf8, model, lines))
        return problem;
    if (AnyOutsidePrintableAscii(lines) && !o.force)
        return Problem{kTextForceSends, {GetTextUtf8(133)}};
    return std::nullopt;
}

}  // namespace ardevo::cli
