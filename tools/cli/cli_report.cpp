/*
 * Turns a finished transfer into one JSON object and a closing newline. Keys appear in the order
 * of the calls, and apart from audit each is written even when it has no value, as null.
 */
#include "cli_report.h"

#include "app/json_writer.h"

namespace ardevo::cli {

std::string ReportJson(const TransferReport& r, bool withAudit) {
    json::Writer w(2);
    w.BeginObject();
    w.Key("port").String(r.port);
    w.Key("model").String(r.model);
    w.Key("ok").Bool(r.ok);
    w.Key("code").Int(r.code);
    // As in the batch report: null when there is nothing to say.
    w.Key("message");
    if (r.message.empty()) {
        w.Null();
    } else {
        w.String(r.message);
    }
    w.Key("lines");
    if (r.lines) {
        w.Strings(*r.lines);
    } else {
        w.Null();
    }
    w.Key("verified").BoolOrNull(r.verified);
    w.Key("seconds").Number(r.seconds, 3);
    w.Key("verify_error").StringOrNull(r.verifyError);
    if (withAudit) {
        // The presence of auditProblem decides, not its text. Without `withAudit` the key is left
        // out, not null.
        w.Key("audit").BeginObject().Key("ok").Bool(!r.auditProblem);
        w.Key("message").StringOrNull(r.auditProblem).EndObject();
    }
    w.EndObject();
    return w.Take() + "\n";
}

}  // namespace ardevo::cli
