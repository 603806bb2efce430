#pragma once
// The record every write leaves: the WriteRecorder (balance/verify.h) that keeps it in an
// audit trail. Each write has a recorder of its own, so rows of a batch on several threads
// never share one; they share the trail, which takes them in turn.

#include <optional>
#include <string>

#include "audit/audit_trail.h"
#include "balance/verify.h"

namespace ardevo::audit {

class TrailRecorder : public WriteRecorder {
public:
    // Writes go to `trail` in the name of `program`; none, or a trail that is off, records
    // nothing. Not owned.
    TrailRecorder(AuditTrail* trail, std::string program)
        : m_trail(trail), m_program(std::move(program)) {}

    // The trail holds one entry a write, made once the write ended.
    bool Begun(const WriteRecord& record) override;
    void Done(const WriteRecord& record) override;

    // Why the last entry could not be kept; none when it was, or none was due.
    const std::optional<std::string>& Problem() const { return m_problem; }

private:
    AuditTrail* m_trail;
    std::string m_program;
    std::optional<std::string> m_problem;
};

}  // namespace ardevo::audit
