#pragma once
// Reads CSV as spreadsheets write it: UTF-8 with or without a byte-order mark, UTF-16 with one
// (a spreadsheet's "Unicode text"), and anything else as Windows-1252 (a German spreadsheet's
// plain "CSV"); comma, semicolon or tab, whichever the header row uses first; RFC 4180 quoting
// with doubled inner quotes; CRLF or LF line ends. A quoted field may span lines; it still counts
// as one row. Blank lines before the header row are skipped, but counted, so that rows keep the
// numbers the spreadsheet shows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_message.h"

namespace ardevo::csv {

struct Record {
    int row = 0;  // as a spreadsheet numbers it: the header row is row 1
    std::vector<std::string> fields;
};

struct Error {
    int row = 0;
    int column = 0;  // 1-based; 0 when the fault belongs to no field
    TextMessage message;
};

// How the file's bytes were taken.
enum class Encoding { Utf8, Utf16, Windows1252 };

struct Table {
    Encoding encoding = Encoding::Utf8;
    char separator = ',';
    std::vector<Record> records;  // the header row first; rows with nothing in them are left out
    std::optional<Error> error;   // the first fault; records then hold what came before it
};

// Every field in UTF-8, whatever the file's encoding.
Table Parse(std::string_view bytes);

// One row as a spreadsheet reads it back: fields joined by `separator`, a field quoted when it
// holds the separator, a quote or a line break (inner quotes doubled), ended by CRLF.
std::string FormatRecord(const std::vector<std::string>& fields, char separator = ',');

// A cell as a spreadsheet must show it rather than evaluate it: one that starts with "=", "+",
// "-", "@", a tab or a CR would be taken for a formula (a balance's header "=HYPERLINK(...)" run,
// "+49 30 1234" an error), and digits with a leading zero ("0815") for a number that loses its
// zeros. Such a cell gets a leading apostrophe, which makes it text; any other stays as it is.
std::string GuardCell(const std::string& cell);

// The spreadsheet's name of a 1-based column: 1 is "A", 27 is "AA".
std::string ColumnLetters(int column);

}  // namespace ardevo::csv
