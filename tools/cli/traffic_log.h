#pragma once
// --trace FILE and -v: the port's traffic trace into a file or onto standard error, for as
// long as this object lives.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli_options.h"
#include "diagnostics/traffic_trace.h"
#include "serial/serial_port.h"

namespace ardevo::cli {

class TrafficLog {
public:
    TrafficLog() = default;
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // Starts listening to `port`, which will open `comName`, the name of `device`; "-" writes
    // to standard error.
    std::optional<Problem> Start(const std::string& path, CSerialPort& port,
                                 const std::string& comName, const std::string& device);

private:
    void Write(const std::string& line);

    std::FILE* m_file = nullptr;
    bool m_owned = false;
    CSerialPort* m_port = nullptr;
    std::unique_ptr<TrafficTrace> m_trace;
};

}  // namespace ardevo::cli
