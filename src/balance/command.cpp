// The command family: one command line, one answer line; I4 first when reading, then I31 per line.

#include "balance/answers.h"
#include "balance/protocols.h"
#include "balance/transfer_steps.h"

using namespace ardevo;

namespace {

constexpr std::uint32_t kIdentifyWaitMs = 1000;
constexpr std::uint32_t kAnswerWaitMs = 5000;

// Sends one command and reads its answer; whatever arrived within the wait is judged, a line
// feed or not. An answer left over from a run that was stopped while the balance was thinking
// is skipped, and the wait goes on for this command's own answer.
std::string Exchange(CSerialPort& port, const std::string& command, std::uint32_t waitMs) {
    transfer::DiscardInput(port);
    // By its size: a line is bytes, and the caller has refused NUL in it.
    transfer::CheckWrite(port,
                         port.Write(command.data(), static_cast<std::uint32_t>(command.size())));
    transfer::CheckSent(port);
    Clock& clock = port.GetClock();
    const std::uint32_t start = clock.TickCount();
    std::string answer;
    for (;;) {
        const std::uint32_t elapsed = clock.TickCount() - start;
        if (elapsed > waitMs) {
            return {};
        }
        const bool whole = port.ReadLine(answer, waitMs - elapsed, answers::AnswerComplete);
        transfer::CheckPresent(port);
        if (!whole || answers::RelateAnswer(answer, command) == answers::AnswerRelation::Ours) {
            return answer;
        }
    }
}

void Expect(const std::string& answer, const char* prefix) {
    if (!answers::AnswerBegins(answer, prefix)) {
        transfer::NoData();
    }
}

}  // namespace

bool CommandSetHeader(const Transfer& transfer, const HeaderLines& lines) {
    RefuseUnsendable(lines);
    transfer::OpenPortScope open(transfer);
    for (int n = 1; n <= 5; ++n) {
        transfer.ReportProgress(20 * n);
        const std::string command =
            answers::BuildSetCommand(n, lines[static_cast<std::size_t>(n - 1)]);
        Expect(Exchange(transfer.port, command, kAnswerWaitMs), answers::kHeaderAccepted);
    }
    transfer.ReportProgress(100);
    return true;
}

bool CommandGetHeader(const Transfer& transfer, HeaderLines& lines) {
    transfer::OpenPortScope open(transfer);
    const std::string identify =
        Exchange(transfer.port, answers::kIdentifyCommand, kIdentifyWaitMs);
    Expect(identify, answers::kIdentifyAccepted);
    if (transfer.identity != nullptr) {
        *transfer.identity = answers::ParseIdentity(identify);
    }
    for (int n = 1; n <= 5; ++n) {
        transfer.ReportProgress(20 * n);
        const std::string answer =
            Exchange(transfer.port, answers::BuildGetCommand(n), kAnswerWaitMs);
        Expect(answer, answers::kHeaderAccepted);
        // An answer about another line would put that line in this one's place.
        if (!answers::AnswerIsForLine(answer, n)) {
            transfer::NoData();
        }
        lines[static_cast<std::size_t>(n - 1)] = answers::ParseGetAnswer(answer);
    }
    transfer.ReportProgress(100);
    return true;
}
