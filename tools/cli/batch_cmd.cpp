#include "batch_cmd.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audit/audit_trail.h"
#include "batch/batch_runner.h"
#include "batch/manifest.h"
#include "batch_progress.h"
#include "batch_report.h"
#include "cli_texts.h"
#include "console.h"
#include "serial/port_map.h"
#include "settings/port_assignments.h"

namespace ardevo::cli {

namespace {

using batch::Direction;
using batch::ManifestRow;

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

int Refuse(const std::string& path, const batch::Manifest& m) {
    for (const batch::ManifestError& e : m.errors)
        std::fprintf(stderr, "ardevo-cli: %s: %s\n", path.c_str(), e.Describe().c_str());
    return kExitUsage;
}

// Print-key balances want a hand: one prompt for all of them before the run begins.
void AskForHands(const Options& o, const std::vector<ManifestRow>& rows, Direction d) {
    std::string list;
    for (const ManifestRow& row : rows) {
        if (row.model->Family == ProtocolFamily::PrintKey)
            list += "  " + row.port + "  " + row.model->Name +
                    (row.name.empty() ? "" : "  " + ForTerminal(row.name)) + "\n";
    }
    if (list.empty() || o.quiet)
        return;
    const TextId ask = d == Direction::Set ? kTextRemoteModeList : kTextPrintKeyList;
    std::fprintf(stderr, "%s\n%s", GetTextUtf8(ask).c_str(), list.c_str());
    if (StdinIsTerminal()) {
        std::fprintf(stderr, "%s ", GetTextUtf8(kTextPressEnter).c_str());
        char ignored[256];
        if (std::fgets(ignored, sizeof ignored, stdin) == nullptr)
            return;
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

}  // namespace

int RunBatch(const Options& o, Profile& profile) {
    const std::string& path = *o.manifest;
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextCannotRead, {path, std::strerror(errno)}}.Text().c_str());
        return kExitUsage;
    }
    const Direction d = o.batchDirection == Command::Get ? Direction::Get : Direction::Set;
    batch::Manifest m = batch::ReadManifest(bytes, {d, o.force});
    ProfilePortAssignments lasting(profile);
    const auto ports = MakePortMap(&lasting);
    if (m.ok())
        batch::CheckPorts(m, *ports);
    if (!m.ok())
        return Refuse(path, m);

    AskForHands(o, m.rows, d);
    audit::AuditTrail trail(audit::TrailPathFor(profile));
    std::optional<BatchProgress> progress;
    if (!o.quiet && StderrIsTerminal())
        progress.emplace(stderr, m.rows);
    batch::RunSettings run;
    run.direction = d;
    run.verify = o.verify;
    run.backup = !o.noBackup;
    run.jobs = o.jobs ? std::size_t(*o.jobs) : 0;
    run.ports = ports.get();
    run.observer = progress ? &*progress : nullptr;
    run.trail = &trail;
    const auto results = batch::RunManifest(m.rows, run);

    const std::string report = o.json ? BatchJson(m.rows, results) : BatchTable(m.rows, results);
    std::fputs(report.c_str(), stdout);
    Warn(results);
    const bool all =
        std::all_of(results.begin(), results.end(), [](const batch::RowResult& r) { return r.ok; });
    return all ? kExitOk : kExitBatchRowFailed;
}

}  // namespace ardevo::cli
