#include "balance/header_set.h"

#include <optional>
#include <vector>

#include "app/cp1252.h"
#include "app/text_file.h"

namespace ardevo {
namespace {

std::vector<std::string_view> SplitRows(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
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
    while (rows.size() > kHeaderSetLines && rows.back().empty()) {
        rows.pop_back();
    }
    HeaderSetRead read;
    read.rows = static_cast<int>(rows.size());
    if (rows.size() > kHeaderSetLines) {
        read.problem = HeaderSetProblem::TooManyLines;
        read.line = kHeaderSetLines + 1;
        return read;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int length = HeaderLineLength(rows[i]);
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
    const std::optional<std::string> text = ReadWholeFile(utf8Path);
    if (!text) {
        HeaderSetRead read;
        read.problem = HeaderSetProblem::Unreadable;
        return read;
    }
    return ParseHeaderSet(*text, maxLength);
}

std::string FormatHeaderSet(const HeaderSetLines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

HeaderSetProblem WriteHeaderSet(const std::string& utf8Path, const HeaderSetLines& lines) {
    return WriteWholeFile(utf8Path, FormatHeaderSet(lines)) ? HeaderSetProblem::None
                                                            : HeaderSetProblem::NotWritten;
}

}  // namespace ardevo
