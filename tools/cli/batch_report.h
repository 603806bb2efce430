#pragma once
// What a batch run came to: a table for a person, or with --json one array of objects in
// manifest order (port, model, name, ok, code, message, lines, verified, seconds,
// verify_error).

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/manifest.h"

namespace ardevo::cli {

std::string BatchJson(const std::vector<batch::ManifestRow>& rows,
                      const std::vector<batch::RowResult>& results);

// The table, the summary line after it, and for every failed row its message.
std::string BatchTable(const std::vector<batch::ManifestRow>& rows,
                       const std::vector<batch::RowResult>& results);

// What a batch row or an audit entry came to: failed (with its exit status), verified
// when a read-back matched, not confirmed when the read-back failed, otherwise ok.
std::string ResultText(bool ok, int code, std::optional<bool> verified, bool unconfirmed);

}  // namespace ardevo::cli
