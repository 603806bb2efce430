#include "batch/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "app/failures.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/trail_recorder.h"
#include "diagnostics/port_diagnosis.h"

namespace ardevo::batch {

namespace {

// Hands a row's progress to the observer with the row's number.
class RowProgress : public IProgressSink {
public:
    RowProgress(RunObserver* observer, std::size_t index) : m_observer(observer), m_index(index) {}
    void SetProgress(std::int32_t position) override {
        if (m_observer) {
            m_observer->Progress(m_index, position);
        }
    }

private:
    RunObserver* m_observer;
    std::size_t m_index;
};

void Fail(RowResult& r, int code, std::string message) {
    r.ok = false;
    r.code = code;
    r.message = std::move(message);
}

void NoOperation(const ManifestRow& row, RowResult& r) {
    Fail(r, kExitNoOperation, TextMessage{kTextNoOperation, {row.model->Name}}.Text());
}

void Get(const ManifestRow& row, const Transfer& t, RowResult& r) {
    HeaderLines lines{};
    std::string identity;
    Transfer reading = t;
    reading.identity = &identity;
    if (!GetHeader(*row.model, reading, lines)) {
        return NoOperation(row, r);
    }
    r.lines = lines;
    if (!identity.empty()) {
        r.identity = identity;
    }
}

// Whether the row needed a write: known from what was read, or from a write that began where
// nothing could be read; none when neither happened.
std::optional<bool> Changed(const ManifestRow& row, const WriteOutcome& outcome) {
    if (outcome.before) {
        return *outcome.before != row.lines;
    }
    if (outcome.attempted) {
        return true;
    }
    return std::nullopt;
}

// The row's write goes the one way every write goes, and is recorded on the way.
void Set(const ManifestRow& row, const RunSettings& run, const WriteOptions& options,
         const Transfer& t, RowResult& r) {
    r.lines = row.lines;
    audit::TrailRecorder recorder(run.trail, run.program);
    recorder.SetReason(row.reason ? row.reason : run.reason);
    recorder.SetRunId(run.runId);
    recorder.SetRequired(run.trailRequired);
    const WriteResult w = WriteAndRecord(*row.model, t, row.lines, options, recorder);
    r.write = w.outcome;
    r.identity = w.outcome.identity;
    r.verified = w.outcome.verified;
    if (const auto& problem = recorder.Problem()) {
        r.auditProblem = problem->Text();
    }
    if (w.outcome.verifyFailure) {
        r.verifyError = GetTextUtf8(*w.outcome.verifyFailure);
    }
    if (run.apply) {
        r.changed = Changed(row, w.outcome);
    }
    switch (w.end) {
        case WriteEnd::Written:
        case WriteEnd::Unconfirmed:
        case WriteEnd::Unchanged:
        case WriteEnd::Compared:
            return;
        case WriteEnd::Mismatch:
            return Fail(r, w.code, MismatchMessage(w.outcome.differing));
        case WriteEnd::Failed:
            return Fail(r, w.code, w.failure ? TransferFailureMessage(*w.failure, t) : w.error);
        case WriteEnd::Refused:
            return Fail(r, w.code,
                        TextMessage{kTextNotRecorded, {r.auditProblem.value_or("")}}.Text());
        case WriteEnd::NoOperation:
            break;
    }
    Fail(r, w.code, TextMessage{kTextNoOperation, {row.model->Name}}.Text());
}

// apply: the read is the backup and the compare, and a write is always verified. A print-key
// header cannot be read without a hand at the balance, so there is nothing to compare: it is
// left alone, or written every time when the run says so.
void Apply(const ManifestRow& row, const RunSettings& run, const Transfer& t, RowResult& r) {
    const bool readable = CanReadBack(*row.model);
    if (!readable && (run.printKey == PrintKeyRows::Skip || run.check)) {
        r.lines = row.lines;
        r.skipped = run.printKey == PrintKeyRows::Skip;
        if (r.skipped) {
            r.changed = false;
        }
        return;  // under --check whether it would change stays unknown
    }
    WriteOptions options{true, true};
    options.onlyIfDifferent = true;
    options.compareOnly = run.check;
    Set(row, run, options, t, r);
}

void Serve(const ManifestRow& row, const RunSettings& run, const Transfer& t, RowResult& r) {
    if (run.direction == Direction::Get) {
        Get(row, t, r);
    } else if (run.apply) {
        Apply(row, run, t, r);
    } else {
        Set(row, run, WriteOptions{run.backup, run.verify}, t, r);
    }
}

}  // namespace

std::string MismatchMessage(const std::vector<int>& differing) {
    std::string list;
    for (const int n : differing) {
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    }
    return TextMessage{differing.size() == 1 ? kTextMismatchLine : kTextMismatchLines, {list}}
        .Text();
}

RowResult RunRow(const ManifestRow& row, const RunSettings& run, std::size_t index) {
    const auto start = std::chrono::steady_clock::now();
    if (run.observer) {
        run.observer->Started(index);
    }
    RowResult r;
    r.ok = true;
    CSerialPort port;
    RowProgress progress(run.observer, index);
    const Transfer t{port, row.port, row.line, &progress, nullptr, run.clock, run.ports};
    try {
        Serve(row, run, t, r);
    } catch (TextId id) {
        Fail(r, ExitStatusOf(id), TransferFailureMessage(id, t));
        r.lines.reset();  // only a get throws: a set's outcome comes back whole
    } catch (const std::exception& e) {
        Fail(r, kExitFailure, e.what());
    } catch (...) {
        // Nothing may leave a row's thread: the other rows go on, and this one says it failed.
        Fail(r, kExitFailure, "?");
    }
    if (r.ok) {
        r.code = kExitOk;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.observer) {
        run.observer->Finished(index, r);
    }
    return r;
}

std::vector<RowResult> RunManifest(const std::vector<ManifestRow>& rows, const RunSettings& run) {
    std::vector<RowResult> results(rows.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < rows.size(); i = next++) {
            results[i] = RunRow(rows[i], run, i);
        }
    };
    const std::size_t threads = std::min(rows.size(), run.jobs == 0 ? rows.size() : run.jobs);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        pool.emplace_back(work);
    }
    for (std::thread& t : pool) {
        t.join();
    }
    return results;
}

}  // namespace ardevo::batch
