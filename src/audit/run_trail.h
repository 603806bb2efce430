#pragma once
// The trail a run writes (a `set`, a batch, the window's session): the user's settings and the
// machine's policy together, with the copy for the system log and the run's id.

#include <memory>
#include <optional>
#include <string>

#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/policy.h"
#include "audit/system_log.h"
#include "audit/trail_recorder.h"

namespace ardevo {
class Profile;
}

namespace ardevo::audit {

class RunTrail {
public:
    // Entries name `program`; `runId` none makes a new one. `ownTrail` is where this user's
    // trail is when the policy names no directory.
    RunTrail(const Policy& policy, Profile& profile, const std::string& program,
             std::optional<std::string> runId = std::nullopt,
             const std::string& ownTrail = DefaultTrailPath());

    AuditTrail& Trail() { return *m_trail; }
    const Policy& GetPolicy() const { return m_policy; }
    const TrailChoice& Choice() const { return m_choice; }
    const std::string& RunId() const { return m_runId; }

    // Whether the trail can take entries now, checked before a run sends anything: why not, in
    // the system's words, when it cannot. A trail that is off can.
    std::optional<TextMessage> CanRecord();

    // Sets up a write's recorder: this run's id, `reason`, and what the policy requires.
    void Prepare(TrailRecorder& recorder, const std::optional<std::string>& reason) const;

private:
    Policy m_policy;
    TrailChoice m_choice;
    std::string m_runId;
    std::unique_ptr<SystemLog> m_systemLog;
    std::unique_ptr<AuditTrail> m_trail;
};

}  // namespace ardevo::audit
