#pragma once
// The working of a balance of either family as a plain object: bytes from the program go in,
// the bytes the balance sends come out when their time has come. The pseudo-terminal loop,
// the tests and the benchmark all drive this one object.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "balance/models.h"
#include "serial/clock.h"

namespace ardevo::sim {

enum class Family { PrintKey, Command };

struct BalanceOptions {
    Family family = Family::Command;
    int maxHeaderLength = kCommandMaxHeaderLength;
    std::string serialNumber = "1234567890";
    HeaderLines header{};  // Windows-1252 bytes
    std::string weightLine = "    0.000 g";
    bool remote = true;             // print-key: "H" is answered only in remote mode
    int noEchoForLine = 0;          // print-key: the k-th request of a session gets no echo
    bool noise = false;             // bytes before every echo and every answer
    std::uint32_t delayMs = 0;      // before every echo and answer
    bool noLineFeed = false;        // lines end in CR alone
    bool refuse = false;            // refuse every command
    int forgetLine = 0;             // line K is accepted when programmed but keeps what it held
    bool silentAfterWrite = false;  // command: once a line was programmed, answer no reads
    bool readsFail = false;         // every read of a line is answered about another line
    std::optional<std::uint32_t> printAfterMs;  // press the print key this long after a connect
};

// The family and the longest header line of a catalogue model.
std::optional<BalanceOptions> OptionsForModel(const std::string& modelName);

class VirtualBalance {
public:
    VirtualBalance(BalanceOptions options, Clock& clock);

    // The program opened the port: a new session begins (request count, partial input).
    void Connect();
    // The program closed the port; what was still to be sent goes nowhere.
    void Disconnect();
    bool Connected() const { return m_connected; }
    // The program threw away the input it had not read, as it does once it has set the line:
    // a timed key press counts from here, so its printout cannot be thrown away with it.
    void InputFlushed();

    void Receive(std::string_view bytes);
    // Sends the five header lines and a weight line, as the print key does.
    void PressPrintKey();

    // The bytes whose time has come, in order.
    std::string TakeDue();
    // Milliseconds until the next byte falls due or a timed key press, if any.
    std::optional<std::uint32_t> MsUntilNext();

    const HeaderLines& Header() const { return m_options.header; }
    const BalanceOptions& Options() const { return m_options; }
    // Called after every change of a header line, for a store that outlives the process.
    std::function<void(const HeaderLines&)> onHeaderChanged;
    // Called for every complete request with the answer it got, for a log.
    std::function<void(const std::string&)> onEvent;

private:
    void ReceiveByte(char byte);
    void CommandLine(std::string line);
    std::string CommandAnswer(const std::string& line);
    std::string HeaderCommand(const std::string& rest);
    void PrintKeyByte(char byte);
    void PrintKeyRecord(std::string record);
    void Send(std::string bytes, std::uint32_t delayMs);
    void Answer(const std::string& line);
    std::string LineEnd() const { return m_options.noLineFeed ? "\r" : "\r\n"; }
    void StoreLine(std::size_t index, std::string text);
    void Note(const std::string& what);
    void FirePrintTimer();

    struct Pending {
        std::uint32_t due;
        std::string bytes;
    };

    BalanceOptions m_options;
    Clock& m_clock;
    bool m_connected = false;
    bool m_written = false;  // a line was programmed since the start
    std::string m_input;
    bool m_awaitingRecord = false;
    int m_requests = 0;
    std::deque<Pending> m_pending;
    std::optional<std::uint32_t> m_printAt;
};

// Longest partial input the balance keeps; a program that never ends its line cannot grow it.
inline constexpr std::size_t kMaxInputLine = 4096;

}  // namespace ardevo::sim
