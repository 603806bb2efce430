#pragma once
// What one get or set came to, printed for a person or, with --json, as one JSON object in the
// terms of the batch report: port, model, ok, code, message, lines, verified, seconds,
// verify_error, and for set, audit (whether the trail took the write).

#include <optional>
#include <string>
#include <vector>

namespace ardevo::cli {

struct TransferReport {
    std::string port;   // as given or stored: "COM3", or a device path for this run
    std::string model;  // the catalogue's name, or what was asked for
    bool ok = false;
    int code = 0;                                   // the exit status
    std::string message;                            // what went wrong (UTF-8); "" on success
    std::optional<std::vector<std::string>> lines;  // UTF-8: read by get, sent by set
    std::optional<bool> verified;                   // set: whether a read-back matched
    double seconds = 0;
    std::optional<std::string> verifyError;   // set: why the read-back failed after the write
    std::optional<std::string> auditProblem;  // set: why the audit trail did not take the write
};

std::string ReportJson(const TransferReport& report, bool withAudit = false);

}  // namespace ardevo::cli
