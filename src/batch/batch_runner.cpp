#include "batch/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "app/failures.h"
#include "app/text_ids.h"
#include "app/text_message.h"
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

// Reads the header, and the identity where the balance tells it.
bool Read(const ManifestRow& row, const Transfer& t, HeaderLines& lines, RowResult& r) {
    std::string identity;
    Transfer reading = t;
    reading.identity = &identity;
    if (!GetHeader(*row.model, reading, lines)) {
        NoOperation(row, r);
        return false;
    }
    if (!identity.empty()) {
        r.identity = identity;
    }
    return true;
}

void Get(const ManifestRow& row, const Transfer& t, RowResult& r) {
    HeaderLines lines{};
    if (Read(row, t, lines, r)) {
        r.lines = lines;
    }
}

void Set(const ManifestRow& row, const WriteOptions& options, const Transfer& t, RowResult& r) {
    r.lines = row.lines;
    if (!WriteHeader(*row.model, t, row.lines, options, r.write)) {
        return NoOperation(row, r);
    }
    if (r.write.identity) {
        r.identity = r.write.identity;
    }
    r.verified = r.write.verified;
    if (r.verified == false) {
        Fail(r, kExitNoData, MismatchMessage(r.write.differing));
    }
}

// A print-key header cannot be read without a hand at the balance, so there is nothing to
// compare: it is left alone, or written every time when the run says so.
void ApplyPrintKey(const ManifestRow& row, const RunSettings& run, const Transfer& t,
                   RowResult& r) {
    r.lines = row.lines;
    if (run.printKey == PrintKeyRows::Skip) {
        r.skipped = true;
        r.changed = false;
        return;
    }
    if (run.check) {
        return;  // whether it would change stays unknown
    }
    r.changed = true;
    Set(row, WriteOptions{false, true}, t, r);
}

// Reads the header (the backup), and writes and verifies only when it differs from the row.
void Apply(const ManifestRow& row, const RunSettings& run, const Transfer& t, RowResult& r) {
    if (!CanReadBack(*row.model)) {
        return ApplyPrintKey(row, run, t, r);
    }
    r.lines = row.lines;
    HeaderLines before{};
    if (!Read(row, t, before, r)) {
        return;
    }
    r.write.before = before;
    r.write.identity = r.identity;
    r.changed = before != row.lines;
    if (*r.changed && !run.check) {
        Set(row, WriteOptions{false, true}, t, r);
    }
}

void Serve(const ManifestRow& row, const RunSettings& run, const Transfer& t, RowResult& r) {
    if (run.direction == Direction::Get) {
        Get(row, t, r);
    } else if (run.apply) {
        Apply(row, run, t, r);
    } else {
        Set(row, WriteOptions{run.backup, run.verify}, t, r);
    }
}

void Record(const ManifestRow& row, const RunSettings& run, RowResult& r) {
    if (run.trail == nullptr || run.direction != Direction::Set || !r.write.attempted) {
        return;
    }
    const std::string device = run.ports->ResolvePortDevice(row.port);
    std::string why;
    if (!run.trail->Append(audit::WriteEntry(run.program, row.port, device, *row.model, row.lines,
                                             r.write, r.code),
                           &why)) {
        r.auditProblem = why;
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
        Fail(
            r, ExitStatusOf(id),
            id == kFailPortOpen ? OpenFailureMessage(*run.ports, port, row.port) : GetTextUtf8(id));
        if (run.direction == Direction::Get) {
            r.lines.reset();
        }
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
    Record(row, run, r);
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
