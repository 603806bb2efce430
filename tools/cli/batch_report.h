#pragma once
// What a batch run came to: a table for a person, or with --json one array of objects in
// manifest order (port, model, name, ok, code, message, lines, verified, seconds,
// verify_error; a get adds identity; an apply adds changed, before, skipped and identity; set and
// apply add run_id).

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/manifest.h"

namespace ardevo::cli {

// Which run the report is of, for what it adds to the plain rows.
struct ReportKind {
    batch::Direction direction = batch::Direction::Set;
    bool apply = false;
    bool check = false;
    std::optional<std::string> runId;  // set, apply: what every row says
};

std::string BatchJson(const std::vector<batch::ManifestRow>& rows,
                      const std::vector<batch::RowResult>& results, const ReportKind& kind = {});

// The table, the summary line after it, and for every failed row its message.
std::string BatchTable(const std::vector<batch::ManifestRow>& rows,
                       const std::vector<batch::RowResult>& results, const ReportKind& kind = {});

// What a batch row or an audit entry came to: failed (with its exit status), verified
// when a read-back matched, not confirmed when the read-back failed, otherwise ok.
std::string ResultText(bool ok, int code, std::optional<bool> verified, bool unconfirmed);

}  // namespace ardevo::cli
