#pragma once
// A header set: the five header lines as a person keeps them, a UTF-8 text file with one line
// per row. `ardevo-cli get` prints this form, `ardevo-cli set --file` and the window read it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ardevo {

inline constexpr int kHeaderSetLines = 5;

using HeaderSetLines = std::array<std::string, kHeaderSetLines>;  // UTF-8, element 0 is line 1

enum class HeaderSetProblem {
    None,
    Unreadable,    // the file cannot be opened or read
    TooManyLines,  // a sixth row holds text
    LineTooLong,   // `line` has `length` characters, more than the limit
    NotWritten,    // the file (or its folder) cannot be written
};

struct HeaderSetRead {
    HeaderSetProblem problem = HeaderSetProblem::None;
    int line = 0;    // 1-based row of the problem, 0 when it concerns the whole file
    int length = 0;  // characters of that row, for LineTooLong
    int rows = 0;    // rows holding text or followed by one, for TooManyLines
    HeaderSetLines lines{};
    bool ok() const { return problem == HeaderSetProblem::None; }
};

// The characters of a UTF-8 line as the balance counts them: one per Windows-1252 byte it
// becomes (an invalid byte counts as one character too).
int HeaderLineLength(std::string_view utf8);

// Rows end at LF; a CR before it (a file written on Windows) and a byte-order mark at the start
// go. Fewer than five rows leave the last lines empty, and empty rows after the fifth are
// ignored. `maxLength` 0 takes lines of any length.
HeaderSetRead ParseHeaderSet(std::string_view text, std::int32_t maxLength);
HeaderSetRead ReadHeaderSet(const std::string& utf8Path, std::int32_t maxLength);

// Five rows, each ended by LF: what `ardevo-cli get` prints.
std::string FormatHeaderSet(const HeaderSetLines& lines);
// Writes through a temporary file beside the target, so a failure leaves the old file whole.
HeaderSetProblem WriteHeaderSet(const std::string& utf8Path, const HeaderSetLines& lines);

}  // namespace ardevo
