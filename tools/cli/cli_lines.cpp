#include "cli_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/failures.h"
#include "app/text_ids.h"
#include "balance/header_set.h"
#include "balance/line_check.h"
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
        if (content.size() > kMaxHeaderSetBytes) {
            return Problem{kTextFileTooLarge, {name, std::to_string(kMaxHeaderSetBytes)}};
        }
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(in)) {
        return CannotRead(name, errno);
    }
    return std::nullopt;
}

// A file goes through the one header-set reader the window uses, with its cap and its refusal
// of FIFOs and devices; standard input is read as a stream.
std::optional<Problem> ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
    if (path == "-") {
        return ReadLines(stdin, "-", lines);
    }
    const HeaderSetRead read = ReadHeaderSet(path, 0);
    switch (read.problem) {
        case HeaderSetProblem::None:
        case HeaderSetProblem::Empty:
            break;
        case HeaderSetProblem::TooManyLines:
            return Problem{kTextFileMoreThanFive, {path}};
        case HeaderSetProblem::TooLarge:
            return Problem{kTextFileTooLarge, {path, std::to_string(kMaxHeaderSetBytes)}};
        case HeaderSetProblem::NotAFile:
            return Problem{kTextFileNotRegular, {path}};
        default:
            return CannotRead(path, read.error);
    }
    lines.assign(read.lines.begin(), read.lines.end());
    return std::nullopt;
}

// The core's line rules, in this tool's words; lines outside printable ASCII are asked
// about once for all of them, after every line has been read.
std::optional<Problem> Encode(const std::vector<std::string>& utf8, const BalanceModel& model,
                              HeaderLines& lines) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        CheckedLine checked = CheckHeaderLine(utf8[i], model.MaxHeaderLength);
        switch (checked.fault) {
            case LineFault::NotWindows1252:
                return Problem{kTextNotWindows1252, {number, std::to_string(checked.at + 1)}};
            case LineFault::Nul:
                return Problem{kFailNulInLine, {}};
            case LineFault::TooLong:
                return Problem{kTextLineTooLong,
                               {number, std::to_string(checked.bytes.size()), model.Name,
                                std::to_string(model.MaxHeaderLength)}};
            case LineFault::OutsidePrintableAscii:
            case LineFault::None:
                break;
        }
        lines[i] = std::move(checked.bytes);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Problem> ReadLines(std::FILE* in, const std::string& name,
                                 std::vector<std::string>& lines) {
    std::string content;
    if (auto problem = ReadAll(in, name, content)) {
        return problem;
    }
    // The header-set format the window opens and saves; the model's limit is Encode's.
    const HeaderSetRead read = ParseHeaderSet(content, 0);
    if (read.problem == HeaderSetProblem::TooManyLines) {
        return Problem{kTextFileMoreThanFive, {name}};
    }
    lines.assign(read.lines.begin(), read.lines.end());
    return std::nullopt;
}

std::optional<Problem> PrepareLines(const Options& o, const BalanceModel& model,
                                    HeaderLines& lines) {
    std::vector<std::string> utf8 = o.lines;
    if (o.file) {
        if (auto problem = ReadFileLines(*o.file, utf8)) {
            return problem;
        }
    }
    // Five empty lines wipe the header: only when asked for in so many words, never because
    // the lines were forgotten or the file was empty.
    const bool nothing =
        std::all_of(utf8.begin(), utf8.end(), [](const std::string& line) { return line.empty(); });
    if (nothing && !o.clear) {
        return o.file ? Problem{kTextFileHoldsNoLines, {*o.file == "-" ? "-" : *o.file}}
                      : Problem{kTextSetNeedsLines, {}};
    }
    if (auto problem = Encode(utf8, model, lines)) {
        return problem;
    }
    if (AnyOutsidePrintableAscii(lines) && !o.force) {
        return Problem{kTextForceSends, {GetTextUtf8(kTextNotAscii)}};
    }
    return std::nullopt;
}

}  // namespace ardevo::cli
