// The command family: one command line, one answer line; I4 first when reading, then I31 per line.

#include "balance/answers.h"
#include "balance/protocols.h"
#include "balance/transfer_steps.h"

using namespace ardevo;

namespace {

constexpr std::uint32_t kIdentifyWaitMs = 1000;
constexpr std::uint32_t kAnswerWaitMs = 5000;

// Sends one command and reads its answer; whatever arrived within the wait is judged, a line
// feed or not.
std::string Exchange(CSerialPort& port, const std::string& command, std::uint32_t waitMs) {
    transfer::DiscardInput(port);
    transfer::CheckWrite(port.WriteText(command.c_str()));
    std::string answer;
    port.ReadLine(answer, waitMs);
    return answer;
}

void Expect(const std::string& answer, const char* prefix) {
    if (!answers::AnswerBegins(answer, prefix)) {
        transfer::NoData();
    }
}

}  // namespace

bool CommandSetHeader(CSettings& settings, const HeaderLines& lines) {
    transfer::OpenPortScope open(settings);
    for (int n = 1; n <= 5; ++n) {
        settings.ReportProgress(20 * n);
        const std::string command =
            answers::BuildSetCommand(n, lines[static_cast<std::size_t>(n - 1)]);
        Expect(Exchange(settings.SerialPort, command, kAnswerWaitMs), answers::kHeaderAccepted);
    }
    settings.ReportProgress(100);
    return true;
}

bool CommandGetHeader(CSettings& settings, HeaderLines& lines) {
    transfer::OpenPortScope open(settings);
    Expect(Exchange(settings.SerialPort, answers::kIdentifyCommand, kIdentifyWaitMs),
           answers::kIdentifyAccepted);
    for (int n = 1; n <= 5; ++n) {
        settings.ReportProgress(20 * n);
        const std::string answer =
            Exchange(settings.SerialPort, answers::BuildGetCommand(n), kAnswerWaitMs);
        Expect(answer, answers::kHeaderAccepted);
        // An answer about another line would put that line in this one's place.
        if (!answers::AnswerIsForLine(answer, n)) {
            transfer::NoData();
        }
        lines[static_cast<std::size_t>(n - 1)] = answers::ParseGetAnswer(answer);
    }
    settings.ReportProgress(100);
    return true;
}
