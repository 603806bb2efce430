/*
 * Writes a port's traffic to a file, or to standard error for "-", flushing after each line. Start
 * hooks a TrafficTrace into the port as its tap, and the trace's lines come back through Write.
 * The port must outlive this object, whose destructor calls it.
 */
#include "traffic_log.h"

#include <cerrno>
#include <cstring>

#include "app/version.h"
#include "cli_texts.h"

namespace ardevo::cli {

TrafficLog::~TrafficLog() {
    if (m_port != nullptr)
        m_port->SetTap(nullptr);
    // After the tap is off, but before the file closes, since these last lines go through Write.
    m_trace.reset();  // writes what it still gathers
    if (m_owned)
        std::fclose(m_file);
}

std::optional<Problem> TrafficLog::Start(const std::string& path, CSerialPort& port,
                                         const std::string& comName, const std::string& device) {
    if (path == "-") {
        m_file = stderr;
    } else {
        m_file = std::fopen(path.c_str(), "w");
        if (m_file == nullptr)
            return Problem{kTextCannotTrace, {path, std::strerror(errno)}};
        m_owned = true;
    }
    Write(std::string("# ardevo-cli ") + ProgramVersion() + " traffic trace");
    Write("# " + comName + " = " + device);
    m_trace = std::make_unique<TrafficTrace>([this](const std::string& line) { Write(line); });
    m_port = &port;
    port.SetTap(m_trace.get());
    return std::nullopt;
}

void TrafficLog::Write(const std::string& line) {
    std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
}

}  // namespace ardevo::cli
