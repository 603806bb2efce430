/*
 * Appends one entry to the trail before a write and one after it, both built from the same record;
 * Begun keeps the sequence number its entry was stored under, and Done puts it in the second.
 */
#include "audit/trail_recorder.h"

#include "serial/port_map.h"

namespace ardevo::audit {

namespace {

// The stable device path the transfer's COM name means, "" when no map can tell.
std::string DeviceOf(const Transfer& transfer) {
    PortMap* ports = transfer.ports != nullptr ? transfer.ports : transfer.port.GetPortMap();
    return ports != nullptr ? ports->ResolvePortDevice(transfer.portName) : std::string();
}

}  // namespace

Entry TrailRecorder::MakeEntry(const WriteRecord& record) const {
    const WriteOrigin origin{m_program, record.transfer.portName, DeviceOf(record.transfer)};
    Entry e = WriteEntry(origin, record.model, record.sent, record.outcome, record.code);
    e.reason = m_reason;
    e.runId = m_runId;
    return e;
}

bool TrailRecorder::Begun(const WriteRecord& record) {
    m_problem.reset();
    // Cleared first, so that a failed append leaves Done no number from an earlier write to name.
    m_begunSeq.reset();
    if (m_trail == nullptr) {
        return true;
    }
    Entry stored;
    if (auto problem = m_trail->Append(BegunEntry(MakeEntry(record)), &stored)) {
        m_problem = std::move(problem);
        return !m_required;  // an unrecorded change is what such a policy forbids
    }
    m_begunSeq = stored.seq;
    return true;
}

void TrailRecorder::Done(const WriteRecord& record) {
    if (m_trail == nullptr) {
        return;
    }
    Entry e = MakeEntry(record);
    e.event = kEventDone;
    e.begun = m_begunSeq;
    auto problem = m_trail->Append(e);
    // A problem from Begun is kept over a later one, and stays even when this append succeeds.
    if (problem && !m_problem) {
        m_problem = std::move(problem);
    }
}

}  // namespace ardevo::audit
