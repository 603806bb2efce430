/*
 * Prints the machine's policy with the source of each value, and checks a run's options against
 * the policy its RunTrail holds. Notices go to standard error, so standard output carries just the
 * listing or the JSON object. The check returns an exit status to stop the run, or nullopt to let
 * it go on, perhaps with o.verify switched on.
 */
#include "policy_cmd.h"

#include <cstdio>

#include "app/failures.h"
#include "app/json_writer.h"
#include "app/text_ids.h"
#include "app/text_message.h"

namespace ardevo::cli {

namespace {

void Say(const TextMessage& message) {
    std::fprintf(stderr, "ardevo-cli: %s\n", message.Text().c_str());
}

}  // namespace

int PrintPolicy(bool json) {
    const audit::Policy policy = audit::MachinePolicy();
    if (json) {
        json::Writer w;
        w.BeginObject();
        for (const audit::PolicyLine& line : policy.lines) {
            w.Key(line.key).BeginObject().Key("value").String(line.value);
            w.Key("source").String(line.source).EndObject();
        }
        w.EndObject();
        std::fputs((w.Take() + "\n").c_str(), stdout);
    } else {
        for (const audit::PolicyLine& line : policy.lines) {
            std::printf("%s=%s  (%s)\n", line.key.c_str(), line.value.c_str(), line.source.c_str());
        }
    }
    // A problem with the policy is told after the listing and leaves the status at kExitOk.
    if (!policy.problem.empty()) {
        Say({kTextPolicyUnusable, {policy.problem}});
    }
    return kExitOk;
}

std::optional<int> CheckAgainstPolicy(Options& o, audit::RunTrail& run, bool reasonGiven) {
    const audit::Policy& policy = run.GetPolicy();
    if (!policy.problem.empty()) {
        Say({kTextPolicyUnusable, {policy.problem}});
    }
    if (run.Choice().overruled && !o.quiet) {
        Say({kTextTrailOverruled, {}});
    }
    if (policy.requireReason && !reasonGiven) {
        Say({kTextReasonRequired, {}});
        return kExitUsage;
    }
    if (policy.writesVerify && (o.noBackup || o.noVerify)) {
        // With both options given, --no-verify is the one named.
        Say({kTextPolicyForbids, {o.noVerify ? "--no-verify" : "--no-backup"}});
        return kExitUsage;
    }
    if (policy.writesVerify) {
        // Set after the test above, so it cannot meet a --no-verify under this policy.
        o.verify = true;
    }
    // CanRecord() is asked last, and a trail that is not required does not stop the run here.
    if (run.Choice().required) {
        if (const auto problem = run.CanRecord()) {
            Say({kTextNotRecorded, {problem->Text()}});
            return kExitNotRecorded;
        }
    }
    return std::nullopt;
}

}  // namespace ardevo::cli
