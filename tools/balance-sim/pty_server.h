#pragma once
// Serves a VirtualBalance on the master side of a pseudo-terminal: notices when the program
// opens and closes the slave, passes bytes both ways, stays silent on a wrong line, presses the
// print key on a "p" line of standard input or on SIGUSR1, and ends when standard input ends.

#include <cstdint>
#include <string>

#include "balance/models.h"
#include "virtual_balance.h"

namespace ardevo::sim {

struct ServerOptions {
    LineSettings expected{};
    bool lenient = false;   // talk whatever the program set on the line
    bool verbose = false;   // every byte both ways to stderr, as text and hex
    bool readStdin = true;  // false: serve until killed
};

class PtyServer {
public:
    explicit PtyServer(ServerOptions options);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pseudo-terminal; false with a reason on failure.
    bool Open(std::string& error);
    const std::string& DevicePath() const { return m_path; }
    // Serves until standard input ends; returns the exit status.
    int Run(VirtualBalance& balance);

private:
    bool Wait(VirtualBalance& balance);
    void ServiceMaster(VirtualBalance& balance);
    void ReadProgram(VirtualBalance& balance);
    void SendDue(VirtualBalance& balance);
    bool ReadStdin(VirtualBalance& balance);
    bool LineAcceptable();
    void Log(const char* direction, const std::string& bytes) const;

    ServerOptions m_options;
    int m_master = -1;
    std::string m_path;
    std::string m_stdinLine;
    bool m_stdinOpen = true;
    bool m_warnedLine = false;
};

// Escapes bytes for a log line: printable ASCII as is, the rest as \r, \n or \xHH.
std::string Printable(const std::string& bytes);

}  // namespace ardevo::sim
