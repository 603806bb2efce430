/*
 * Plays a balance's side of a serial conversation without doing any I/O itself. Received bytes are
 * handled one at a time by the chosen family: a command line ends at a line feed and gets a text
 * answer, while the print-key family echoes an H and then takes one record. Both families store
 * header text through the same routine and put outgoing bytes in one queue with due times, which
 * the caller drains by polling. Connecting and disconnecting both discard partial input and unsent
 * bytes, but programmed header lines stay.
 */
#include "virtual_balance.h"

#include <utility>

#include "balance/protocols.h"

namespace ardevo::sim {

namespace {

constexpr const char* kNoise = "xy";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::optional<BalanceOptions> OptionsForModel(const std::string& modelName) {
    const BalanceModel* row = FindModel(modelName);
    if (row == nullptr) {
        return std::nullopt;
    }
    BalanceOptions options;
    options.family = row->Family == ProtocolFamily::PrintKey ? Family::PrintKey : Family::Command;
    options.maxHeaderLength = row->MaxHeaderLength;
    return options;
}

VirtualBalance::VirtualBalance(BalanceOptions options, Clock& clock)
    : m_options(std::move(options)), m_clock(clock) {}

// Header lines and m_written are left alone, so a reconnect neither undoes programming nor ends
// the silence that silentAfterWrite brings.
void VirtualBalance::Connect() {
    m_connected = true;
    m_input.clear();
    m_awaitingRecord = false;
    m_requests = 0;
    m_pending.clear();
    m_printAt.reset();
    if (m_options.printAfterMs) {
        m_printAt = m_clock.TickCount() + *m_options.printAfterMs;
    }
}

// The full wait starts over, even if the earlier timer has already fired.
void VirtualBalance::InputFlushed() {
    if (m_connected && m_options.printAfterMs) {
        m_printAt = m_clock.TickCount() + *m_options.printAfterMs;
    }
}

void VirtualBalance::Disconnect() {
    m_connected = false;
    m_input.clear();
    m_awaitingRecord = false;
    m_pending.clear();
    m_printAt.reset();
}

void VirtualBalance::Receive(std::string_view bytes) {
    for (char byte : bytes) {
        if (m_options.family == Family::Command) {
            ReceiveByte(byte);
        } else {
            PrintKeyByte(byte);
        }
    }
}

// Bytes beyond kMaxInputLine are dropped without ending the line, so the next line feed still
// completes the shortened command.
void VirtualBalance::ReceiveByte(char byte) {
    if (byte == '\n') {
        std::string line = std::move(m_input);
        // A moved-from string has unspecified contents, so it is cleared before the next line.
        m_input.clear();
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        CommandLine(std::move(line));
        return;
    }
    if (m_input.size() < kMaxInputLine) {
        m_input += byte;
    }
}

void VirtualBalance::CommandLine(std::string line) {
    // A quote marks an attempt to program, even a malformed one. Such lines are still answered
    // after a write, while reads and I4 go silent.
    const bool programming = line.find('"') != std::string::npos;
    if (m_options.silentAfterWrite && m_written && !programming) {
        Note(line + " -> (no answer)");
        return;
    }
    const std::string answer = CommandAnswer(line);
    // The match is exact because a read answers "I31 A 2 ..." and must not count as a write.
    m_written = m_written || answer == "I31 A";
    Note(line + " -> " + answer);
    Answer(answer);
}

std::string VirtualBalance::CommandAnswer(const std::string& line) {
    const bool header = line.rfind("I31", 0) == 0;
    if (m_options.refuse) {
        return header ? "I31 L" : "ES";
    }
    if (line == "I4") {
        return "I4 A " + Quoted(m_options.serialNumber);
    }
    if (line.rfind("I31 ", 0) == 0) {
        return HeaderCommand(line.substr(4));
    }
    return "ES";
}

// "n" reads line n, "n \"text\"" programs it; n outside 1..5 and a text too long are refused.
std::string VirtualBalance::HeaderCommand(const std::string& rest) {
    std::size_t digits = 0;
    while (digits < rest.size() && IsDigit(rest[digits])) {
        ++digits;
    }
    // Three digits at most keep stoi in range: "999" parses and is refused with I31 L, while
    // "1000" gets ES.
    if (digits == 0 || digits > 3) {
        return "ES";
    }
    const int n = std::stoi(rest.substr(0, digits));
    const bool inRange = n >= 1 && n <= 5;
    if (digits == rest.size()) {
        if (!inRange) {
            return "I31 L";
        }
        // A balance whose reads fail: the answer is about the next line, which no reader takes.
        const int about = m_options.readsFail ? n % 5 + 1 : n;
        const std::string& text = m_options.header[static_cast<std::size_t>(about - 1)];
        return "I31 A " + std::to_string(about) + " " + Quoted(text);
    }
    const std::string quoted = rest.substr(digits);
    // The shortest valid remainder is a space and two quotes, which programs an empty line. The
    // size check keeps a single quote from serving as both the opening and the closing one.
    if (quoted.size() < 3 || quoted[0] != ' ' || quoted[1] != '"' || quoted.back() != '"') {
        return "ES";
    }
    std::string text = quoted.substr(2, quoted.size() - 3);
    if (!inRange || text.size() > static_cast<std::size_t>(m_options.maxHeaderLength)) {
        return "I31 L";
    }
    StoreLine(static_cast<std::size_t>(n - 1), std::move(text));
    return "I31 A";
}

void VirtualBalance::PrintKeyByte(char byte) {
    if (m_awaitingRecord) {
        // Overflow abandons the whole record, this byte included, and the balance waits for an H
        // again.
        if (m_input.size() >= kMaxInputLine) {
            Note("record too long, dropped");
            m_input.clear();
            m_awaitingRecord = false;
            return;
        }
        m_input += byte;
        if (byte == '\n') {
            std::string record = std::move(m_input);
            m_input.clear();
            m_awaitingRecord = false;
            PrintKeyRecord(std::move(record));
        }
        return;
    }
    if (byte != 'H') {
        return;
    }
    if (!m_options.remote) {
        Note("H ignored: not in remote mode");
        return;
    }
    ++m_requests;
    // Requests count from 1, so a noEchoForLine of 0 matches none. Without an echo no record is
    // awaited either.
    if (m_requests == m_options.noEchoForLine) {
        Note("H request " + std::to_string(m_requests) + " left without echo");
        return;
    }
    Send(std::string(m_options.noise ? kNoise : "") + "H", m_options.delayMs);
    m_awaitingRecord = true;
}

void VirtualBalance::PrintKeyRecord(std::string record) {
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) {
        record.pop_back();
    }
    if (record.empty() || record[0] < '1' || record[0] > '5') {
        Note("record without a line number 1..5, ignored");
        return;
    }
    // "3Lab" gives index 2 and the text Lab; a bare "3" gives an empty text and so blanks the
    // line.
    const auto index = static_cast<std::size_t>(record[0] - '1');
    // The display holds only so many characters; the rest of a longer line is lost.
    std::string text = record.substr(1, static_cast<std::size_t>(m_options.maxHeaderLength));
    Note("line " + std::to_string(index + 1) + " programmed");
    StoreLine(index, std::move(text));
}

void VirtualBalance::PressPrintKey() {
    if (!m_connected) {
        Note("print key pressed, nobody listening");
        return;
    }
    std::string printout;
    for (const std::string& line : m_options.header) {
        printout += line + LineEnd();
    }
    printout += m_options.weightLine + LineEnd();
    Note("print key pressed");
    Send(std::move(printout), 0);
}

void VirtualBalance::Answer(const std::string& line) {
    Send(std::string(m_options.noise ? kNoise : "") + line + LineEnd(), m_options.delayMs);
}

void VirtualBalance::Send(std::string bytes, std::uint32_t delayMs) {
    std::uint32_t due = m_clock.TickCount() + delayMs;
    // Bytes leave in the order they were made, whatever their delays.
    if (!m_pending.empty() && static_cast<std::int32_t>(m_pending.back().due - due) > 0) {
        // A printout made while an answer is still 500 ms away takes that answer's due time. Due
        // times therefore never decrease along the queue, and TakeDue and MsUntilNext need to look
        // only at its front.
        due = m_pending.back().due;
    }
    m_pending.push_back({due, std::move(bytes)});
}

void VirtualBalance::StoreLine(std::size_t index, std::string text) {
    // forgetLine counts from 1, so 0 forgets nothing.
    if (static_cast<int>(index) + 1 == m_options.forgetLine) {
        return;  // a balance that acknowledges a line it does not keep: only a read-back tells
    }
    m_options.header[index] = std::move(text);
    if (onHeaderChanged) {
        onHeaderChanged(m_options.header);
    }
}

void VirtualBalance::Note(const std::string& what) {
    if (onEvent) {
        onEvent(what);
    }
}

void VirtualBalance::FirePrintTimer() {
    if (m_printAt && static_cast<std::int32_t>(m_clock.TickCount() - *m_printAt) >= 0) {
        // Cleared before the press, so one connect or flush gives one timed printout.
        m_printAt.reset();
        PressPrintKey();
    }
}

std::string VirtualBalance::TakeDue() {
    // Runs before the queue is read, so that a printout it makes can leave in this same call.
    FirePrintTimer();
    const std::uint32_t now = m_clock.TickCount();
    std::string out;
    // The signed difference survives the wrap of the 32-bit clock: a due of 0xFFFFFFF0 and a now
    // of 0x10 are 32 ms apart, so the bytes leave.
    while (!m_pending.empty() && static_cast<std::int32_t>(now - m_pending.front().due) >= 0) {
        out += m_pending.front().bytes;
        m_pending.pop_front();
    }
    return out;
}

std::optional<std::uint32_t> VirtualBalance::MsUntilNext() {
    const std::uint32_t now = m_clock.TickCount();
    std::optional<std::uint32_t> next;
    auto consider = [&](std::uint32_t due) {
        const auto left = static_cast<std::int32_t>(due - now);
        // Overdue work counts as 0; cast straight to unsigned, a negative remainder would become a
        // wait of weeks.
        const std::uint32_t ms = left > 0 ? static_cast<std::uint32_t>(left) : 0;
        if (!next || ms < *next) {
            next = ms;
        }
    };
    if (!m_pending.empty()) {
        consider(m_pending.front().due);
    }
    if (m_printAt) {
        consider(*m_printAt);
    }
    return next;
}

}  // namespace ardevo::sim
