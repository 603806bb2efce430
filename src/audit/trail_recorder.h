#pragma once
// The record every write leaves: the WriteRecorder (balance/verify.h) that keeps it in an
// audit trail. Each write has a recorder of its own, so rows of a batch on several threads
// never share one; they share the trail, which takes them in turn.

#include <optional>
#include <string>

#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "balance/verify.h"

namespace ardevo::audit {

class TrailRecorder : public WriteRecorder {
public:
    // Writes go to `trail` in the name of `program`; none, or a trail that is off, records
    // nothing. Not owned.
    TrailRecorder(AuditTrail* trail, std::string program)
        : m_trail(trail), m_program(std::move(program)) {}

    // What every entry of this write carries: the reason the person gave, the run's id.
    void SetReason(std::optional<std::string> reason) { m_reason = std::move(reason); }
    void SetRunId(std::optional<std::string> runId) { m_runId = std::move(runId); }
    // Under a policy that requires the trail, a write whose begun entry cannot be kept is
    // refused before anything is sent.
    void SetRequired(bool required) { m_required = required; }

    // The begun entry, on the disk before the first byte goes to the balance; a write cut
    // short by a signal or a crash leaves it standing alone.
    bool Begun(const WriteRecord& record) override;
    // The done entry, naming the begun one, with the outcome.
    void Done(const WriteRecord& record) override;

    // Why the last entry could not be kept; none when it was, or none was due.
    const std::optional<TextMessage>& Problem() const { return m_problem; }

private:
    Entry MakeEntry(const WriteRecord& record) const;

    AuditTrail* m_trail;
    std::string m_program;
    std::optional<TextMessage> m_problem;
    std::optional<std::string> m_reason;
    std::optional<std::string> m_runId;
    bool m_required = false;
    std::optional<long long> m_begunSeq;
};

}  // namespace ardevo::audit
