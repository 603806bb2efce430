#include "balance/verify.h"

#include <exception>

#include "app/failures.h"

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

// Every line was acknowledged: a read-back that fails leaves the write done but unconfirmed,
// never failed, since the balance was programmed all the same.
WriteEnd ReadBack(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines,
                  WriteOutcome& outcome) {
    HeaderLines back{};
    try {
        if (!ReadHeader(model, transfer, back, outcome)) {
            return WriteEnd::Written;
        }
    } catch (TextId id) {
        outcome.verifyFailure = id;
        return WriteEnd::Unconfirmed;
    }
    outcome.readBack = back;
    outcome.differing = DifferingLines(lines, back);
    outcome.verified = outcome.differing.empty();
    return *outcome.verified ? WriteEnd::Written : WriteEnd::Mismatch;
}

// The steps of one write, throwing what the protocols throw; the end when nothing was thrown.
WriteEnd RunSteps(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines,
                  const WriteOptions& options, WriteRecorder& recorder, WriteOutcome& outcome) {
    RefuseUnsendable(lines);
    if (options.backup && CanReadBack(model)) {
        HeaderLines before{};
        if (!ReadHeader(model, transfer, before, outcome)) {
            return WriteEnd::NoOperation;
        }
        outcome.before = before;
    }
    if (options.onlyIfDifferent && outcome.before == lines) {
        return WriteEnd::Unchanged;
    }
    if (options.compareOnly) {
        return WriteEnd::Compared;
    }
    if (!recorder.Begun(WriteRecord{model, transfer, lines, outcome})) {
        return WriteEnd::Refused;
    }
    outcome.attempted = true;
    if (!SetHeader(model, transfer, lines)) {
        return WriteEnd::NoOperation;
    }
    if (options.verify && CanReadBack(model)) {
        return ReadBack(model, transfer, lines, outcome);
    }
    return WriteEnd::Written;
}

int StatusOf(const WriteResult& r) {
    switch (r.end) {
        case WriteEnd::Written:
        case WriteEnd::Unchanged:
        case WriteEnd::Compared:
        case WriteEnd::Unconfirmed:
            return kExitOk;
        case WriteEnd::Mismatch:
            return kExitNoData;
        case WriteEnd::Failed:
            return r.failure ? ExitStatusOf(*r.failure) : kExitFailure;
        case WriteEnd::NoOperation:
            return kExitNoOperation;
        case WriteEnd::Refused:
            return kExitNotRecorded;  // an unrecorded change is not made
    }
    return kExitFailure;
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

WriteResult WriteAndRecord(const BalanceModel& model, const Transfer& transfer,
                           const HeaderLines& lines, const WriteOptions& options,
                           WriteRecorder& recorder) {
    WriteResult r;
    if (model.SetHeader == nullptr) {
        r.code = StatusOf(r);
        return r;
    }
    try {
        r.end = RunSteps(model, transfer, lines, options, recorder, r.outcome);
    } catch (TextId id) {
        r.end = WriteEnd::Failed;
        r.failure = id;
    } catch (const std::exception& e) {
        // A row of a batch runs on a thread of its own: nothing may leave it unrecorded.
        r.end = WriteEnd::Failed;
        r.error = e.what();
    }
    r.code = StatusOf(r);
    if (r.outcome.attempted) {
        recorder.Done(WriteRecord{model, transfer, lines, r.outcome, r.code});
    }
    return r;
}

}  // namespace ardevo
