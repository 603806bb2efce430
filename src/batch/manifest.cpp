/*
 * Turns a spreadsheet's CSV into rows ready to send, or into a list of faults. ReadManifest parses
 * the bytes and runs a Checker over the table: the header row first, to learn where each column
 * sits, then each record by that map. Faults are collected across the records, but a CSV fault or
 * a bad header ends the check at once. CheckPorts is a second step on the result, for it needs the
 * port column noted there and looks at this machine's devices. Both steps clear the rows once
 * there is any fault.
 */
#include "batch/manifest.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "app/ascii.h"
#include "app/cp1252.h"
#include "app/option_names.h"
#include "app/text_ids.h"
#include "app/utf8.h"
#include "balance/line_check.h"
#include "batch/csv.h"
#include "serial/port_names.h"

namespace ardevo::batch {

namespace {

// The order is that of kManifestColumns, because ReadHeader uses a name's index there as the slot
// here: "baud" is entry 8 and kBaud is 8. A column added to one must go into the other at the same
// place. The lines between the first and the fifth have no name of their own and are reached as
// kLine1 + n.
enum Column {
    kPort,
    kModel,
    kName,
    kLine1,
    kLine5 = kLine1 + 4,
    kBaud,
    kDatabits,
    kParity,
    kStopbits,
    kHandshake,
    kReason,
    kColumnCount
};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return ascii::Lower(c); });
    return out;
}

std::string_view Trim(std::string_view s) {
    return ascii::Trim(s);
}

// The 0-based number of the character that begins at `byte` of a UTF-8 text.
std::size_t CharacterNumber(std::string_view utf8, std::size_t byte) {
    // Counts the bytes before the given one that begin a character: in "üx" the x sits at byte 2,
    // but one character precedes it, so the result is 1.
    std::size_t n = 0;
    for (std::size_t i = 0; i < byte && i < utf8.size(); ++i) {
        if (!utf8::IsContinuation(utf8[i])) {
            ++n;
        }
    }
    return n;
}

std::string Position(std::size_t zeroBased) {
    return std::to_string(zeroBased + 1);
}

// "U+00FC": how a character is named beside itself, so that one that does not show (a tab, a
// look-alike) is still plain.
std::string UPlus(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

// The character that starts at byte `at` of a UTF-8 text, and its name.
std::string CharacterAt(const std::string& utf8Text, std::size_t at) {
    // A length of 0 marks a broken sequence; one byte is then taken, so that the message still has
    // something to show.
    return utf8Text.substr(at, std::max<std::size_t>(1, utf8::SequenceLength(utf8Text, at)));
}
std::string CodePoint(const std::string& utf8Text, std::size_t at) {
    char32_t cp = 0xFFFD;
    utf8::Decode(utf8Text, at, cp);
    return UPlus(cp);
}

// Where each known column sits in the file (0-based), or -1.
using ColumnMap = std::array<int, kColumnCount>;

// Serves one manifest: the column map and the ports seen belong to a single Run. Field and Fail
// look at m_record, so they may be called only once CheckRecord has set it.
class Checker {
public:
    Checker(const ManifestOptions& options, Manifest& out) : m_options(options), m_out(out) {}

    void Run(const csv::Table& table) {
        // The header is not stored yet, so this fault carries no column name, and the rows read
        // before it go unchecked.
        if (table.error) {
            Error(table.error->row, table.error->column, table.error->message);
            return;
        }
        if (table.records.empty()) {
            Error(1, 0, {kTextManifestEmpty, {}});
            return;
        }
        m_header = table.records.front().fields;
        m_headerRow = table.records.front().row;
        if (!ReadHeader()) {
            return;
        }
        for (std::size_t i = 1; i < table.records.size(); ++i) {
            CheckRecord(table.records[i]);
        }
        if (m_out.rows.empty() && m_out.errors.empty()) {
            Error(m_headerRow, 0, {kTextNoBalance, {}});
        }
    }

private:
    bool ReadHeader() {
        // Must be -1, not the initial 0, which would mean the file's first column.
        m_columns.fill(-1);
        for (std::size_t i = 0; i < m_header.size(); ++i) {
            const std::string key = Lower(Trim(m_header[i]));
            const auto* known =
                std::find_if(std::begin(kManifestColumns), std::end(kManifestColumns),
                             [&](const char* c) { return key == c; });
            const int column = int(i) + 1;
            if (known == std::end(kManifestColumns)) {
                Error(m_headerRow, column, {kTextUnknownColumn, {}});
                continue;
            }
            // For the header "Model;Port" this leaves 0 in the slot of kModel and 1 in that of
            // kPort. If a name comes twice, the first keeps the slot.
            int& slot = m_columns[std::size_t(known - std::begin(kManifestColumns))];
            if (slot >= 0) {
                Error(m_headerRow, column, {kTextColumnTwice, {}});
            } else {
                slot = int(i);
            }
        }
        if (m_columns[kPort] < 0) {
            Error(m_headerRow, 0, {kTextColumnMissing, {"port"}});
        } else {
            m_out.portColumn = m_columns[kPort] + 1;
            m_out.portColumnName = std::string(Trim(m_header[std::size_t(m_columns[kPort])]));
        }
        if (m_columns[kModel] < 0) {
            Error(m_headerRow, 0, {kTextColumnMissing, {"model"}});
        }
        const bool anyLine = std::any_of(m_columns.begin() + kLine1, m_columns.begin() + kLine5 + 1,
                                         [](int i) { return i >= 0; });
        if (m_options.direction == Direction::Set && !anyLine) {
            Error(m_headerRow, 0, {kTextNoLineColumn, {}});
        }
        return m_out.errors.empty();
    }

    void CheckRecord(const csv::Record& record) {
        // Field indexes a record by header position, so a shorter one would be read past its end;
        // hence no further check of such a row.
        if (record.fields.size() != m_header.size()) {
            Error(record.row, 0,
                  {kTextFieldCount,
                   {std::to_string(record.fields.size()), std::to_string(m_header.size())}});
            return;
        }
        m_record = &record;
        // The checks report by adding errors, and comparing with this count tells whether this row
        // added one. A failed check does not end the row, so one row can show several faults at
        // once.
        const std::size_t before = m_out.errors.size();
        ManifestRow row;
        row.row = record.row;
        row.name = Field(kName);
        CheckReason(row);
        CheckPort(row);
        const bool modelKnown = CheckModel(row);
        if (modelKnown) {
            // Copied before CheckLine, which overwrites only what the row fills in. With an
            // unknown model the settings are still checked for their faults, though the row is
            // dropped.
            row.line = row.model->Defaults;
        }
        CheckLine(row.line);
        if (modelKnown && m_options.direction == Direction::Set) {
            CheckHeaderLines(row);
        }
        if (m_out.errors.size() == before) {
            m_out.rows.push_back(std::move(row));
        }
    }

    bool CheckPort(ManifestRow& row) {
        row.port = std::string(Trim(Field(kPort)));
        if (row.port.empty()) {
            return Fail(kPort, {kTextNoPort, {}});
        }
        if (ParseComNumber(row.port) == 0) {
            return Fail(kPort, {kTextNoPortName, {row.port}});
        }
        // emplace leaves an existing entry alone, so a third use still points to the first row.
        // The port is noted even if its row fails another check.
        const auto [it, fresh] = m_portRows.emplace(row.port, row.row);
        if (!fresh) {
            return Fail(kPort, {kTextPortTwice, {row.port, std::to_string(it->second)}});
        }
        return true;
    }

    bool CheckModel(ManifestRow& row) {
        const std::string name(Trim(Field(kModel)));
        if (name.empty()) {
            return Fail(kModel, {kTextNoModel, {}});
        }
        row.model = FindModel(name);
        if (row.model == nullptr) {
            return Fail(kModel, {kTextUnknownModel, {name}});
        }
        return true;
    }

    void CheckLine(LineSettings& line) {
        Number(kBaud, line.Baudrate, 1, 4000000, kTextBadBaud);
        Number(kDatabits, line.Databits, 5, 8, kTextBadDatabits);
        Named(kParity, ParityOptionNames(), line.Parity);
        Named(kStopbits, StopbitsOptionNames(), line.Stopbits);
        Named(kHandshake, HandshakeOptionNames(), line.Handshake);
    }

    // A blank cell leaves row.reason unset; it is a fault only for a set that requires a reason
    // and has none from the run.
    void CheckReason(ManifestRow& row) {
        const std::string_view reason = Trim(Field(kReason));
        if (!reason.empty()) {
            row.reason = std::string(reason);
        } else if (m_options.requireReason && !m_options.runHasReason &&
                   m_options.direction == Direction::Set) {
            Fail(kReason, {kTextReasonRequired, {}});
        }
    }

    // An empty or refused cell leaves out as it was. The bounds are inclusive: with 5 to 8, an 8
    // passes and a 9 is refused, quoting the text as typed.
    void Number(Column c, std::int32_t& out, std::int32_t lo, std::int32_t hi, TextId refusal) {
        const std::string_view text = Trim(Field(c));
        if (text.empty()) {
            return;
        }
        const auto value = WholeNumber(text);
        if (!value || *value < lo || *value > hi) {
            Fail(c, {refusal, {std::string(text)}});
        } else {
            out = *value;
        }
    }

    void Named(Column c, std::span<const OptionName> names, std::int32_t& out) {
        const std::string_view text = Trim(Field(c));
        if (text.empty()) {
            return;
        }
        if (const auto code = OptionCode(names, text)) {
            out = *code;
        } else {
            Fail(c, {kTextNoneOf, {std::string(text), OptionChoices(names)}});
        }
    }

    void CheckHeaderLines(ManifestRow& row) {
        for (int n = 0; n < 5; ++n) {
            const Column c = Column(kLine1 + n);
            // The cell goes in untrimmed, unlike the other checked cells, so blanks around it
            // count as part of the line. Refusal must look at the result before its bytes are
            // moved away.
            CheckedLine checked = CheckHeaderLine(Field(c), row.model->MaxHeaderLength);
            if (const auto refusal = Refusal(Field(c), checked, *row.model)) {
                Fail(c, *refusal);
            } else {
                row.lines[std::size_t(n)] = std::move(checked.bytes);
            }
        }
    }

    // Why a line may not go to the model, or none.
    std::optional<TextMessage> Refusal(const std::string& utf8, const CheckedLine& checked,
                                       const BalanceModel& model) const {
        // The position means something different for each fault. For NotWindows1252 it is a byte
        // of the UTF-8 text and must become a character number; for OutsidePrintableAscii it is an
        // index into the converted bytes, one per character. In "Grün" the ü has index 2 and is
        // reported as position 3, U+00FC. The force option lifts this last refusal and no other.
        switch (checked.fault) {
            case LineFault::NotWindows1252:
                return TextMessage{kTextNotWindows1252,
                                   {Position(CharacterNumber(utf8, checked.at)),
                                    CharacterAt(utf8, checked.at), CodePoint(utf8, checked.at)}};
            case LineFault::Nul:
                return TextMessage{kTextNul, {}};
            case LineFault::TooLong:
                return TextMessage{kTextLineTooLong,
                                   {std::to_string(checked.bytes.size()), model.Name,
                                    std::to_string(model.MaxHeaderLength)}};
            case LineFault::OutsidePrintableAscii:
                if (!m_options.force) {
                    const char32_t cp =
                        cp1252::ToCodePoint(static_cast<unsigned char>(checked.bytes[checked.at]));
                    std::string shown;
                    utf8::Append(shown, cp);
                    return TextMessage{kTextMarked, {Position(checked.at), shown, UPlus(cp)}};
                }
                return std::nullopt;
            case LineFault::None:
                break;
        }
        return std::nullopt;
    }

    const std::string& Field(Column c) const {
        // Static, because the result is a reference that must outlast the call; a column the file
        // lacks thus reads like an empty cell.
        static const std::string kEmpty;
        const int i = m_columns[c];
        return i < 0 ? kEmpty : m_record->fields[std::size_t(i)];
    }

    bool Fail(Column c, TextMessage message) {
        // A column the file lacks has -1 in the map, which becomes 0, a fault of no column; a
        // required reason without a reason column is such a case.
        Error(m_record->row, m_columns[c] + 1, std::move(message));
        return false;
    }

    void Error(int row, int column, TextMessage message) {
        ManifestError e{row, column, std::string(), std::move(message)};
        if (column > 0 && std::size_t(column) <= m_header.size()) {
            e.columnName = std::string(Trim(m_header[std::size_t(column - 1)]));
        }
        m_out.errors.push_back(std::move(e));
    }

    const ManifestOptions& m_options;
    Manifest& m_out;
    std::vector<std::string> m_header;
    int m_headerRow = 1;  // after any blank lines before it
    ColumnMap m_columns{};
    const csv::Record* m_record = nullptr;
    std::map<std::string, int> m_portRows;  // the first row of every port seen
};

// Two paths name one device when they lead to the same file: a symlink (a by-id name beside
// /dev/ttyUSB0) or a detour through ".." is no second balance. Paths the system cannot look at
// (a Windows device name) are compared as they stand.
bool SameDevice(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return error ? a == b : same;
}

}  // namespace

std::string ManifestError::Describe() const {
    const std::string what = message.Text();
    const std::string r = std::to_string(row);
    if (column <= 0) {
        return TextMessage{kTextAtRow, {r, what}}.Text();
    }
    const std::string letters = csv::ColumnLetters(column);
    if (columnName.empty()) {
        return TextMessage{kTextAtRowColumn, {r, letters, what}}.Text();
    }
    return TextMessage{kTextAtRowNamedColumn, {r, letters, columnName, what}}.Text();
}

void CheckPorts(Manifest& manifest, PortMap& ports) {
    // The pointers into manifest.rows hold because the loop adds errors but leaves the rows alone;
    // they are cleared only after it.
    std::vector<std::pair<std::string, const ManifestRow*>> devices;
    for (const ManifestRow& row : manifest.rows) {
        const std::string device = ports.ResolvePortDevice(row.port);
        ManifestError e{row.row, manifest.portColumn, manifest.portColumnName, {}};
        const auto same = std::find_if(devices.begin(), devices.end(), [&](const auto& seen) {
            return SameDevice(seen.first, device);
        });
        // Tested first, so an empty device never enters the list. If COM3 and COM4 both lead to
        // /dev/ttyUSB0, the later row gets the fault, which names the earlier port and its row.
        if (device.empty()) {
            e.message = {kTextNoDevice, {row.port}};
        } else if (same != devices.end()) {
            e.message = {kTextSameDevice,
                         {row.port, same->second->port, std::to_string(same->second->row)}};
        } else {
            devices.emplace_back(device, &row);
            continue;
        }
        manifest.errors.push_back(std::move(e));
    }
    if (!manifest.ok()) {
        manifest.rows.clear();
    }
}

Manifest ReadManifest(std::string_view csvBytes, const ManifestOptions& options) {
    Manifest out;
    // Must stay alive through Run, because the Checker points into its records; the resulting rows
    // hold copies of the text.
    const csv::Table table = csv::Parse(csvBytes);
    out.readAsWindows1252 = table.encoding == csv::Encoding::Windows1252;
    Checker(options, out).Run(table);
    if (!out.ok()) {
        out.rows.clear();
    }
    return out;
}

}  // namespace ardevo::batch
