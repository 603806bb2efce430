#include "balance/verify.h"

namespace ardevo {

namespace {

// Reads the header on `transfer`, collecting the identity too.
bool ReadHeader(const BalanceModel& model, const Transfer& transfer, HeaderLines& lines,
                WriteOutcome& outcome) {
    std::string identity;
    Transfer reading = transfer;
    reading.identity = &identity;
    if (!GetHeader(model, reading, lines)) {
        return false;
    }
    outcome.identity = identity;
    return true;
}

}  // namespace

bool CanReadBack(const BalanceModel& model) {
    return model.Family == ProtocolFamily::Command;
}

std::vector<int> DifferingLines(const HeaderLines& sent, const HeaderLines& read) {
    std::vector<int> differing;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i] != read[i]) {
            differing.push_back(int(i) + 1);
        }
    }
    return differing;
}

bool WriteHeader(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines,
                 const WriteOptions& options, WriteOutcome& outcome) {
    if (model.SetHeader == nullptr) {
        return false;
    }
    RefuseUnsendable(lines);
    if (options.backup && CanReadBack(model)) {
        HeaderLines before{};
        if (!ReadHeader(model, transfer, before, outcome)) {
            return false;
        }
        outcome.before = before;
    }
    outcome.attempted = true;
    if (!SetHeader(model, transfer, lines)) {
        return false;
    }
    HeaderLines back{};
    if (options.verify && CanReadBack(model) && ReadHeader(model, transfer, back, outcome)) {
        outcome.readBack = back;
        outcome.differing = DifferingLines(lines, back);
        outcome.verified = outcome.differing.empty();
    }
    return true;
}

}  // namespace ardevo
