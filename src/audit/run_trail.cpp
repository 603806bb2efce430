/*
 * Settles policy and profile into one trail choice at construction, builds the trail from it, and
 * gives each write's recorder the run's id and the required flag.
 */
#include "audit/run_trail.h"

#include "audit/platform.h"

namespace ardevo::audit {

RunTrail::RunTrail(const Policy& policy, Profile& profile, const std::string& program,
                   std::optional<std::string> runId, const std::string& ownTrail)
    : m_policy(policy),
      m_choice(ChooseTrail(policy, profile, ownTrail)),
      m_runId(runId ? *runId : NewRunId()) {
    if (m_choice.systemLog) {
        m_systemLog = MakeSystemLog(program);
    }
    // The trail gets a bare pointer, null when the copy is off; m_systemLog is declared before
    // m_trail, so it is destroyed after it.
    m_trail = std::make_unique<AuditTrail>(m_choice.path, m_systemLog.get());
    m_trail->SetShared(m_choice.shared);
}

std::optional<TextMessage> RunTrail::CanRecord() {
    std::string why;
    if (m_trail->Enabled() && !platform::CanAppend(m_trail->Path(), m_choice.shared, why)) {
        return SystemWords(why);
    }
    return std::nullopt;
}

void RunTrail::Prepare(TrailRecorder& recorder, const std::optional<std::string>& reason) const {
    recorder.SetReason(reason);
    recorder.SetRunId(m_runId);
    recorder.SetRequired(m_choice.required);
}

}  // namespace ardevo::audit
