/*
 * Turns the text of a header set into five lines and back. Reading goes from the file through the
 * row splitter to the parser, which either fills the lines or names the first problem found; file
 * errors are mapped to the same set of problems, so callers have one result to check. Writing
 * formats all the rows first and hands them over as one text. Lines stay UTF-8 throughout, and
 * Windows-1252 serves only to measure them.
 */
#include "balance/header_set.h"

#include <vector>

#include "app/cp1252.h"
#include "app/text_file.h"

namespace ardevo {
namespace {

// The rows are views into `text`, so its bytes must outlive them. A line end closes a row and
// opens none: "a\nb" and "a\nb\n" both give two rows.
std::vector<std::string_view> SplitRows(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further LF, `end` is npos and the row takes all that is left.
        std::string_view row = text.substr(0, end);
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        rows.push_back(row);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return rows;
}

}  // namespace

int HeaderLineLength(std::string_view utf8) {
    return static_cast<int>(cp1252::FromUtf8(utf8).bytes.size());
}

HeaderSetRead ParseHeaderSet(std::string_view text, std::int32_t maxLength) {
    std::vector<std::string_view> rows = SplitRows(text);
    // Trimming stops at five rows, so seven bare line ends still count as five empty lines. An
    // empty sixth row with text in the seventh stays, and the set is refused.
    while (rows.size() > kHeaderSetLines && rows.back().empty()) {
        rows.pop_back();
    }
    HeaderSetRead read;
    if (rows.empty()) {
        read.problem = HeaderSetProblem::Empty;
        return read;
    }
    read.rows = static_cast<int>(rows.size());
    if (rows.size() > kHeaderSetLines) {
        read.problem = HeaderSetProblem::TooManyLines;
        read.line = kHeaderSetLines + 1;
        return read;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int length = HeaderLineLength(rows[i]);
        // The limit is compared with the Windows-1252 length, while the row is stored as UTF-8. On
        // a fault, the rows before it are already in `lines`, so check ok() before using them.
        if (maxLength > 0 && length > maxLength) {
            read.problem = HeaderSetProblem::LineTooLong;
            read.line = static_cast<int>(i) + 1;
            read.length = length;
            return read;
        }
        read.lines[i] = std::string(rows[i]);
    }
    return read;
}

HeaderSetRead ReadHeaderSet(const std::string& utf8Path, std::int32_t maxLength) {
    const ReadResult file = ReadTextFile(utf8Path, kMaxHeaderSetBytes);
    HeaderSetRead read;
    switch (file.outcome) {
        case FileRead::Read:
            // The parser copies the rows into strings, so the result does not depend on `file`.
            return ParseHeaderSet(file.content, maxLength);
        case FileRead::NotAFile:
            read.problem = HeaderSetProblem::NotAFile;
            break;
        case FileRead::TooLarge:
            read.problem = HeaderSetProblem::TooLarge;
            break;
        case FileRead::Unreadable:
            read.problem = HeaderSetProblem::Unreadable;
            read.error = file.error;
            break;
    }
    return read;
}

std::string FormatHeaderSet(const HeaderSetLines& lines, HeaderSetForm form) {
    const bool windows = form == HeaderSetForm::CrLfAndBom;
    std::string text = windows ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) {
        text += line;
        text += windows ? "\r\n" : "\n";
    }
    return text;
}

HeaderSetProblem WriteHeaderSet(const std::string& utf8Path, const HeaderSetLines& lines,
                                HeaderSetForm form) {
    switch (WriteTextFile(utf8Path, FormatHeaderSet(lines, form))) {
        case FileWrite::Written:
            return HeaderSetProblem::None;
        case FileWrite::ReadOnly:
            return HeaderSetProblem::ReadOnly;
        case FileWrite::Failed:
            break;
    }
    return HeaderSetProblem::NotWritten;
}

}  // namespace ardevo
