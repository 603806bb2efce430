#pragma once
// A support trace of a port's traffic (TrafficTrace) written into a file or onto standard
// error, for as long as this object lives: the command line's --trace and -v, and the window's
// "Log traffic..." item.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/text_ids.h"
#include "app/text_message.h"
#include "diagnostics/traffic_trace.h"
#include "serial/serial_port.h"

namespace ardevo {

class TrafficTraceFile {
public:
    TrafficTraceFile() = default;
    ~TrafficTraceFile();
    TrafficTraceFile(const TrafficTraceFile&) = delete;
    TrafficTraceFile& operator=(const TrafficTraceFile&) = delete;

    // Starts the file (anew; "-" is standard error; `path` in UTF-8) with a first line naming
    // `program` and its version. Why not ("cannot write the trace to %1: %2") when the file
    // cannot be written.
    std::optional<TextMessage> Open(const std::string& path, const std::string& program);
    // A line of its own for a person reading the trace: "# " and `text`.
    void Note(const std::string& text);
    // Listens to `port` from now on, until this object ends; `port` must outlive it.
    void Listen(CSerialPort& port);
    // Stops listening, writes what is still gathered and closes the file. What to say when any
    // of the trace could not be written (a full disk, /dev/full), else nothing.
    std::optional<TextMessage> Finish();

private:
    void Write(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::optional<std::string> m_failure;  // the first write that failed, in the system's words
    bool m_owned = false;
    CSerialPort* m_port = nullptr;
    std::unique_ptr<TrafficTrace> m_trace;
};

}  // namespace ardevo
