#pragma once
// A header set: the five header lines as a person keeps them, a UTF-8 text file with one line
// per row. `ardevo-cli get` prints this form, `ardevo-cli set --file` and the window read it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ardevo {

inline constexpr int kHeaderSetLines = 5;

using HeaderSetLines = std::array<std::string, kHeaderSetLines>;  // UTF-8, element 0 is line 1

// More than this is no header set, whatever it is (a log by mistake, a disk image).
inline constexpr std::size_t kMaxHeaderSetBytes = 64 * 1024;

enum class HeaderSetProblem {
    None,
    Unreadable,    // the file cannot be opened or read (`error` says why)
    NotAFile,      // a FIFO, a device or a socket: not read at all
    TooLarge,      // more than kMaxHeaderSetBytes
    Empty,         // not one byte: what a failed `ardevo-cli get > file` leaves
    TooManyLines,  // a sixth row holds text
    LineTooLong,   // `line` has `length` characters, more than the limit
    NotWritten,    // the file (or its folder) cannot be written
    ReadOnly,      // the file may not be written and was left as it is
};

struct HeaderSetRead {
    HeaderSetProblem problem = HeaderSetProblem::None;
    int line = 0;    // 1-based row of the problem, 0 when it concerns the whole file
    int length = 0;  // characters of that row, for LineTooLong
    int rows = 0;    // rows holding text or followed by one, for TooManyLines
    int error = 0;   // errno value, for Unreadable
    HeaderSetLines lines{};
    bool ok() const { return problem == HeaderSetProblem::None; }
};

// The characters of a UTF-8 line as the balance counts them: one per Windows-1252 byte it
// becomes (an invalid byte counts as one character too).
int HeaderLineLength(std::string_view utf8);

// Rows end at LF; a CR before it (a file written on Windows) and a byte-order mark at the start
// go. Fewer than five rows leave the last lines empty, and empty rows after the fifth are
// ignored. A text without a byte (a byte-order mark alone counts as none) is Empty: five empty
// lines are "\n\n\n\n\n". `maxLength` 0 takes lines of any length.
HeaderSetRead ParseHeaderSet(std::string_view text, std::int32_t maxLength);
// The one reader of header-set files, for the window and the command line alike: a regular file
// of at most kMaxHeaderSetBytes.
HeaderSetRead ReadHeaderSet(const std::string& utf8Path, std::int32_t maxLength);

// How the rows of a written header set end. Windows' older Notepad shows a file right only
// with CR LF and takes it as UTF-8 only after a byte-order mark; ParseHeaderSet reads both forms.
enum class HeaderSetForm {
    Lf,          // rows end at LF, no byte-order mark: what `ardevo-cli get` prints
    CrLfAndBom,  // a byte-order mark, then rows ended by CR LF
};

// Five rows, each ended as `form` says.
std::string FormatHeaderSet(const HeaderSetLines& lines, HeaderSetForm form = HeaderSetForm::Lf);
// Writes through a new file beside the target, so a failure leaves the old file whole.
HeaderSetProblem WriteHeaderSet(const std::string& utf8Path, const HeaderSetLines& lines,
                                HeaderSetForm form = HeaderSetForm::Lf);

}  // namespace ardevo
