/*
 * Connects a serial port's tap to a TrafficTrace and writes the finished lines to a file or
 * standard error. Open must come before Listen, because it creates the trace that Listen attaches.
 * The first write error is kept in m_failure while tracing goes on, and Finish reports it.
 */
#include "diagnostics/traffic_trace_file.h"

#include <cerrno>
#include <cstring>

#include "app/text_file.h"
#include "app/text_ids.h"
#include "app/version.h"

namespace ardevo {

TrafficTraceFile::~TrafficTraceFile() {
    Finish();
}

std::optional<TextMessage> TrafficTraceFile::Finish() {
    if (m_port != nullptr) {
        // The order matters: the port lets go of the trace before it is destroyed, and the trace
        // is destroyed while m_file is still open for its last line.
        m_port->SetTap(nullptr);
        m_port = nullptr;
    }
    m_trace.reset();  // writes what it still gathers
    if (m_owned) {
        errno = 0;
        if (std::fclose(m_file) != 0 && !m_failure) {
            m_failure = std::string(std::strerror(errno));
        }
        // The destructor calls Finish again, and this keeps the file from being closed twice.
        m_owned = false;
    }
    m_file = nullptr;
    if (!m_failure) {
        return std::nullopt;
    }
    return TextMessage{kTextTraceNotWritten, {m_path, *m_failure}};
}

std::optional<TextMessage> TrafficTraceFile::Open(const std::string& path,
                                                  const std::string& program) {
    m_path = path;
    if (path == "-") {
        m_file = stderr;
    } else {
        errno = 0;
        m_file = OpenStream(path, "w");
        if (m_file == nullptr) {
            return TextMessage{kTextCannotWriteTrace, {path, std::strerror(errno)}};
        }
        m_owned = true;
    }
    Note(program + " " + ProgramVersion() + " traffic trace");
    // The callback holds this object's address, which is one reason it cannot be copied.
    m_trace = std::make_unique<TrafficTrace>([this](const std::string& line) { Write(line); });
    return std::nullopt;
}

void TrafficTraceFile::Note(const std::string& text) {
    if (m_trace) {
        m_trace->Flush();  // the note goes after what came before it
    }
    Write("# " + text);
}

void TrafficTraceFile::Listen(CSerialPort& port) {
    if (m_port != nullptr) {
        m_port->SetTap(nullptr);
    }
    m_port = &port;
    port.SetTap(m_trace.get());
}

void TrafficTraceFile::Write(const std::string& line) {
    if (m_file == nullptr) {
        return;
    }
    // Every line at once, so a trace taken before a crash or a kill holds all that happened.
    errno = 0;
    const bool written = std::fprintf(m_file, "%s\n", line.c_str()) >= 0;
    // fflush comes first in the test so that it runs even when fprintf failed.
    if ((std::fflush(m_file) != 0 || !written) && !m_failure) {
        m_failure = std::string(std::strerror(errno != 0 ? errno : EIO));
    }
}

}  // namespace ardevo
