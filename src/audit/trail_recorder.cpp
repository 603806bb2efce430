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

bool TrailRecorder::Begun(const WriteRecord& /*record*/) {
    return true;
}

void TrailRecorder::Done(const WriteRecord& record) {
    m_problem.reset();
    if (m_trail == nullptr || !m_trail->Enabled()) {
        return;
    }
    const WriteOrigin origin{m_program, record.transfer.portName, DeviceOf(record.transfer)};
    std::string why;
    if (!m_trail->Append(WriteEntry(origin, record.model, record.sent, record.outcome, record.code),
                         &why)) {
        m_problem = why;
    }
}

}  // namespace ardevo::audit
