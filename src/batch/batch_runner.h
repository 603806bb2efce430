#pragma once
// Runs a checked manifest: every balance on a thread of its own, with its own port and
// transfer, so that the wall time of many stays close to that of the slowest. A balance that
// fails does not stop the others. Writes go to the audit trail.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audit/audit_trail.h"
#include "balance/verify.h"
#include "batch/manifest.h"
#include "serial/clock.h"
#include "serial/port_map.h"

namespace ardevo::batch {

struct RowResult {
    bool ok = false;
    int code = 0;                            // what a single run of the row would exit with
    std::optional<std::string> message;      // UTF-8, in the current language; none on success
    std::optional<HeaderLines> lines;        // read (get) or sent (set); none after a failed get
    std::optional<bool> verified;            // none: not asked, not possible, or not read back
    std::optional<std::string> verifyError;  // set: why the read-back failed; none otherwise
    WriteOutcome write;                      // set: backup, identity, what verify found
    double seconds = 0;
    std::optional<std::string> auditProblem;  // why the write's audit entry was not kept
    std::optional<std::string> identity;      // what the balance's I4 answer carried, when read
    // apply: whether the balance needed a write (true also once it got one); none where that
    // cannot be known without writing (a print-key balance under --check)
    std::optional<bool> changed;
    bool skipped = false;  // apply: a print-key row left alone
};

// What a run tells its front end as it goes. Called from the rows' threads, several at once.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Started(std::size_t /*row*/) {}
    virtual void Progress(std::size_t /*row*/, std::int32_t /*position*/) {}
    virtual void Finished(std::size_t /*row*/, const RowResult& /*result*/) {}
};

// What apply does with a balance whose header cannot be read without a hand at it.
enum class PrintKeyRows { Skip, Write };

struct RunSettings {
    Direction direction = Direction::Set;
    bool verify = false;
    bool backup = true;
    // Set only: read each command-family header first and write only where it differs from
    // the row (the read is the backup, and a write is always verified).
    bool apply = false;
    bool check = false;  // apply: read and compare, but send no write
    PrintKeyRows printKey = PrintKeyRows::Skip;
    std::optional<std::string> runId;    // every audit entry of the run carries it
    std::size_t jobs = 0;                // at most this many balances at once; 0: all of them
    PortMap* ports = nullptr;            // shared by every row; must be set
    Clock* clock = nullptr;              // none: the system's
    RunObserver* observer = nullptr;     // none: nobody watches
    audit::AuditTrail* trail = nullptr;  // none: nothing is recorded
    std::string program = "ardevo-cli";  // who the audit entries name
    std::optional<std::string> reason;   // every row's reason, unless the row gives its own
    bool trailRequired = false;          // a row whose begun entry cannot be kept is not sent
};

// The results in manifest order.
std::vector<RowResult> RunManifest(const std::vector<ManifestRow>& rows, const RunSettings& run);

// One row on the calling thread, as RunManifest runs it; `index` is what the observer hears.
RowResult RunRow(const ManifestRow& row, const RunSettings& run, std::size_t index);

// The text that names the lines a verify found different.
std::string MismatchMessage(const std::vector<int>& differing);

}  // namespace ardevo::batch
