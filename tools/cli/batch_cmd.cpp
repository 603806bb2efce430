#include "batch_cmd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/text_file.h"
#include "app/text_ids.h"
#include "audit/audit_trail.h"
#include "audit/run_trail.h"
#include "batch/batch_runner.h"
#include "batch/manifest.h"
#include "batch_progress.h"
#include "batch_report.h"
#include "console.h"
#include "policy_cmd.h"
#include "serial/platform.h"
#include "serial/port_map.h"
#include "settings/port_assignments.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

using batch::Direction;
using batch::ManifestRow;

// More than this is no list of balances (there are at most 100 COM names), whatever it is.
constexpr std::size_t kMaxManifestBytes = 4 * 1024 * 1024;

// Standard input stays open: it is the program's, not the manifest's.
int CloseUnlessStdin(std::FILE* file) {
    return file == stdin ? 0 : std::fclose(file);
}

// "-" is standard input, so that a manifest can come down a pipe (from a configuration tool
// over SSH, say) without a file on the disk.
std::optional<Problem> ReadManifestFile(const std::string& path, std::string& bytes) {
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        path == "-" ? stdin : OpenStream(path, "rb"), CloseUnlessStdin);
    if (!file) {
        return Problem{kTextCannotRead, {path, std::strerror(errno)}};
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > kMaxManifestBytes) {
            return Problem{kTextManifestTooLarge, {path, std::to_string(kMaxManifestBytes)}};
        }
    }
    if (std::ferror(file.get())) {
        return Problem{kTextCannotRead, {path, std::strerror(errno)}};
    }
    return std::nullopt;
}

// A message quotes the manifest's cells: escaped, so that no cell drives the terminal and a NUL
// does not cut the message short.
int Refuse(const std::string& path, const batch::Manifest& m) {
    for (const batch::ManifestError& e : m.errors) {
        WriteLine(stderr, "ardevo-cli: " + path + ": " + e.Describe(), true);
    }
    return kExitUsage;
}

// Print-key balances want a hand: one prompt for all of them before the run begins.
void AskForHands(const Options& o, const std::vector<ManifestRow>& rows, Direction d) {
    std::string list;
    for (const ManifestRow& row : rows) {
        if (row.model->Family == ProtocolFamily::PrintKey) {
            list += "  " + row.port + "  " + row.model->Name +
                    (row.name.empty() ? "" : "  " + ForTerminal(row.name)) + "\n";
        }
    }
    if (list.empty() || o.quiet) {
        return;
    }
    const TextId ask = d == Direction::Set ? kTextRemoteModeList : kTextPrintKeyList;
    std::fprintf(stderr, "%s\n%s", GetTextUtf8(ask).c_str(), list.c_str());
    if (StdinIsTerminal()) {
        std::fprintf(stderr, "%s ", GetTextUtf8(kTextPressEnter).c_str());
        char ignored[256];
        if (std::fgets(ignored, sizeof ignored, stdin) == nullptr) {
            return;
        }
    }
}

void Warn(const std::vector<batch::RowResult>& results) {
    for (const batch::RowResult& r : results) {
        if (r.auditProblem) {
            std::fprintf(stderr, "ardevo-cli: %s\n",
                         TextMessage{kTextAuditNotWritten, {*r.auditProblem}}.Text().c_str());
            return;  // once is enough: the others failed the same way
        }
    }
}

// What the options ask of the run; the ports, the observer and the trail come on top.
batch::RunSettings Settings(const Options& o) {
    batch::RunSettings run;
    run.direction = o.batchDirection == Command::Get ? Direction::Get : Direction::Set;
    run.verify = !o.noVerify;
    run.backup = !o.noBackup;
    run.apply = o.batchDirection == Command::Apply;
    run.check = o.check;
    run.printKey = o.printKey == "write" ? batch::PrintKeyRows::Write : batch::PrintKeyRows::Skip;
    run.jobs = o.jobs ? std::size_t(*o.jobs) : 0;
    if (run.direction == Direction::Set) {
        run.runId = o.runId ? *o.runId : audit::NewRunId();
    }
    return run;
}

}  // namespace

int RunBatch(const Options& o, Profile& profile) {
    const std::string& path = *o.manifest;
    std::string bytes;
    if (const auto problem = ReadManifestFile(path, bytes)) {
        std::fprintf(stderr, "ardevo-cli: %s\n", problem->Text().c_str());
        return kExitUsage;
    }
    const Direction d = o.batchDirection == Command::Get ? Direction::Get : Direction::Set;
    const bool apply = o.batchDirection == Command::Apply;
    audit::RunTrail runTrail(audit::MachinePolicy(), profile, "ardevo-cli", o.runId);
    batch::ManifestOptions manifestOptions{d, o.force};
    // A run that only compares changes nothing and needs no reason.
    manifestOptions.requireReason = runTrail.GetPolicy().requireReason && !o.check;
    manifestOptions.runHasReason = o.reason.has_value();
    batch::Manifest m = batch::ReadManifest(bytes, manifestOptions);
    if (m.readAsWindows1252) {
        WriteLine(stderr, "ardevo-cli: " + TextMessage{kTextReadAsWindows1252, {path}}.Text(),
                  true);
    }
    ProfilePortAssignments lasting(profile);
    const auto ports = MakePortMap(&lasting);
    const serialio::HolderRun oneLook(ports->Holders());  // serves every row's opens
    if (m.ok()) {
        batch::CheckPorts(m, *ports);
    }
    if (!m.ok()) {
        return Refuse(path, m);
    }

    Options checked = o;
    // The whole run is refused before anything is sent when the policy forbids it.
    if (d == Direction::Set && !o.check) {
        if (const auto refused = CheckAgainstPolicy(checked, runTrail, true)) {
            return *refused;
        }
    }
    // apply sends nothing to a print-key balance that it skips, nor anything under --check
    if (!apply || (o.printKey == "write" && !o.check)) {
        AskForHands(o, m.rows, d);
    }
    std::optional<BatchProgress> progress;
    if (!o.quiet && StderrIsTerminal()) {
        progress.emplace(stderr, m.rows);
    }
    batch::RunSettings run = Settings(checked);
    run.ports = ports.get();
    run.observer = progress ? &*progress : nullptr;
    run.trail = &runTrail.Trail();
    run.reason = o.reason;
    run.trailRequired = runTrail.Choice().required;
    const auto results = batch::RunManifest(m.rows, run);

    const ReportKind kind{d, apply, o.check, run.runId};
    const std::string report =
        o.json ? BatchJson(m.rows, results, kind) : BatchTable(m.rows, results, kind);
    std::fputs(report.c_str(), stdout);
    Warn(results);
    const bool all =
        std::all_of(results.begin(), results.end(), [](const batch::RowResult& r) { return r.ok; });
    return all ? kExitOk : kExitBatchRowFailed;
}

}  // namespace ardevo::cli
