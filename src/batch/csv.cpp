/*
 * Turns the bytes of a CSV file into rows of UTF-8 fields, and has the helpers that write such
 * rows back. Parse settles the encoding, drops leading blank lines, picks the separator from the
 * header row and hands the text to Reader, which walks it once from front to back. Reader appends
 * finished rows to the table and stops at the first fault. FormatRecord does not call GuardCell: a
 * caller who wants guarded cells guards them before formatting.
 */
#include "batch/csv.h"

#include <algorithm>

#include "app/cp1252.h"
#include "app/text_ids.h"
#include "app/utf8.h"

namespace ardevo::csv {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Drops the lines of nothing but blanks before the header row and counts them; a tab is a
// separator, not a blank.
int SkipBlankLines(std::string_view& text) {
    // Shortens the caller's view, so that the text then begins at the header row. With "\n
    // \r\nport" two lines go and the result is 2, which makes the header row 3. A last line
    // without a line feed is never dropped, even when blank.
    for (int skipped = 0;; ++skipped) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos ||
            line.find_first_not_of(" \r") != std::string_view::npos) {
            return skipped;
        }
        text.remove_prefix(end + 1);
    }
}

// The separator is the first comma, semicolon or tab of the header row outside quotes.
char SeparatorOf(std::string_view text) {
    // A doubled quote flips the flag twice and so changes nothing. In "a,b";c the quoted comma is
    // passed over and the semicolon wins; a header row of one column falls back to the comma.
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ';' || c == '\t')) {
            return c;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        }
    }
    return ',';
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8::SequenceLength(text, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

// UTF-16 after its byte-order mark; a surrogate without its pair becomes U+FFFD, which no
// balance line takes and which a name keeps visibly.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        return static_cast<char32_t>((hi << 8) | lo);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 skips
            // the second half, which would otherwise be read again as an unpaired surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        utf8::Append(out, cp);
    }
    if (bytes.size() % 2 != 0) {
        utf8::Append(out, 0xFFFD);  // half a character at the end
    }
    return out;
}

bool IsBlank(const Record& r) {
    return std::all_of(r.fields.begin(), r.fields.end(),
                       [](const std::string& f) { return f.empty(); });
}

// Reads through a view and writes into the caller's table, so both must outlive it. The table's
// separator must be set before Run, because the fields are split by it.
class Reader {
public:
    Reader(std::string_view text, int firstRow, Table& table)
        : m_text(text), m_table(table), m_row(firstRow) {}

    void Run() {
        while (m_pos < m_text.size() && !m_table.error) {
            ReadRecord();
        }
    }

private:
    void ReadRecord() {
        Record record;
        record.row = m_row;
        const int rowStart = m_row;
        for (;;) {
            std::string field;
            const bool ended = ReadField(field, rowStart, int(record.fields.size()) + 1);
            if (m_table.error) {
                return;
            }
            record.fields.push_back(std::move(field));
            if (ended) {
                break;
            }
        }
        // Counted before the blank test, so that a row left out still uses up its number: header
        // 1, empty row 2, next record 3.
        ++m_row;
        if (!IsBlank(record)) {
            m_table.records.push_back(std::move(record));
        }
    }

    // Reads one field; true when it ended its row (line end or end of text).
    bool ReadField(std::string& field, int row, int column) {
        // A quote opens a quoted field only as the first character; in ab"c it is ordinary text.
        // After a trailing separator the loop below finds the end at once, so "a,b," yields a
        // third, empty field.
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            return ReadQuoted(field, row, column);
        }
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == m_table.separator) {
                ++m_pos;
                return false;
            }
            if (LineEnd()) {
                return true;
            }
            if (!TakeCharacter(field, row, column)) {
                return true;
            }
        }
        return true;
    }

    bool ReadQuoted(std::string& field, int row, int column) {
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) {
                Fail(row, column, batch::kTextQuoteNotClosed);
                return true;
            }
            const char c = m_text[m_pos];
            // The pair must be tested before the single quote, or "a""b" would end after the a
            // instead of giving a"b.
            if (c == '"' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                field += '"';
                m_pos += 2;
            } else if (c == '"') {
                ++m_pos;
                break;
            } else {
                if (c == '\n') {
                    ++m_row;  // a line break inside quotes stays in the field
                }
                if (!TakeCharacter(field, row, column)) {
                    return true;
                }
            }
        }
        // LineEnd reads the current character, so the end of the text has to be ruled out first.
        // Even a blank between the closing quote and the separator is a fault.
        if (m_pos >= m_text.size() || LineEnd()) {
            return true;
        }
        if (m_text[m_pos] == m_table.separator) {
            ++m_pos;
            return false;
        }
        Fail(row, column, batch::kTextTextAfterQuote);
        return true;
    }

    // Consumes a line end at the current place, if one is there.
    bool LineEnd() {
        if (m_text[m_pos] == '\n') {
            ++m_pos;
            return true;
        }
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
            m_pos += 2;
            return true;
        }
        return false;
    }

    // A file marked as UTF-8 has not gone through IsUtf8, so a bad byte in it is first noticed
    // here and becomes a fault rather than a change of encoding.
    bool TakeCharacter(std::string& field, int row, int column) {
        const std::size_t n = utf8::SequenceLength(m_text, m_pos);
        if (n == 0) {
            Fail(row, column, batch::kTextNotUtf8);
            return false;
        }
        field.append(m_text.substr(m_pos, n));
        m_pos += n;
        return true;
    }

    void Fail(int row, int column, TextId text) {
        m_table.error = Error{row, column, TextMessage{text, {}}};
    }

    std::string_view m_text;
    Table& m_table;
    std::size_t m_pos = 0;
    int m_row;
};

}  // namespace

Table Parse(std::string_view bytes) {
    Table table;
    // Must outlive the Reader below, because bytes becomes a view of it once the text has been
    // converted; the records hold copies.
    std::string decoded;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        table.encoding = Encoding::Utf16;
        decoded = FromUtf16(bytes.substr(2), bytes[0] == '\xFE');
        bytes = decoded;
    } else if (StartsWith(bytes, kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
    } else if (!IsUtf8(bytes)) {
        // Not UTF-8 anywhere in the file, so not a UTF-8 file with one bad byte: a spreadsheet
        // saved it in the code page the balances speak too.
        table.encoding = Encoding::Windows1252;
        decoded = cp1252::ToUtf8(bytes);
        bytes = decoded;
    }
    // Must come before SeparatorOf, which gives up at the first line end and would settle for the
    // comma on a leading blank line.
    const int skipped = SkipBlankLines(bytes);
    table.separator = SeparatorOf(bytes);
    Reader(bytes, 1 + skipped, table).Run();
    return table;
}

std::string GuardCell(const std::string& cell) {
    if (cell.empty()) {
        return cell;
    }
    const bool formula = std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
    const bool zeros =
        cell.size() > 1 && cell.front() == '0' &&
        std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    return formula || zeros ? "'" + cell : cell;
}

std::string ColumnLetters(int column) {
    std::string letters;
    // Letters have no zero digit, hence the column - 1: 52 gives 51 % 26 = 25, a Z, then 51 / 26 =
    // 1, an A, so "AZ". Zero or less gives an empty string.
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    }
    return letters;
}

std::string FormatRecord(const std::vector<std::string>& fields, char separator) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            row += separator;
        }
        const std::string& field = fields[i];
        if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
            row += field;
            continue;
        }
        row += '"';
        for (const char c : field) {
            row += c;
            if (c == '"') {
                row += '"';
            }
        }
        row += '"';
    }
    return row + "\r\n";
}

}  // namespace ardevo::csv
