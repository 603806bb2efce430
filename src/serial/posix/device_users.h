#pragma once
// Who has a terminal device open, as /proc shows it: programs that hold a line without any
// lock (cat, screen) still keep it busy, and an exclusive flag that nobody holds is stale.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "serial/clock.h"
#include "serial/platform.h"

namespace ardevo::serialio {

struct DeviceUsers {
    // Processes other than this one and its ancestors with the device open.
    std::vector<long> others;
    // This process (through another descriptor than the one asked about) or an ancestor.
    bool ownOrAncestor = false;
    // Every process's descriptors could be looked at; an unreadable one counts as no user.
    bool complete = true;
};

// What /proc/<pid>/stat ("self" for this process) says after the command name, from the state
// on: the fields that follow it are numbered from 0 (0 state, 1 parent, 4 controlling tty).
// Empty when the process has ended.
std::vector<std::string> ProcessStatFields(const std::string& pid);

// The users of `realPath` (the device node, symlinks resolved) apart from descriptor `ownFd` of
// this process, from a look of its own. An ancestor that opened the line and started this
// program hands it over, so it is not counted among the others.
DeviceUsers FindDeviceUsers(const std::string& realPath, int ownFd);

// Where programs that follow the UUCP convention (minicom, cu, lockdev) leave LCK..ttyUSB0
// with their process id while they hold a line.
inline constexpr const char* kLockDirectory = "/var/lock";
// How long one look at the other processes serves at most, however long its run.
inline constexpr std::uint32_t kHolderLookMs = 2000;

// One look at every other process's open descriptors serves each open of a run: reading
// /proc costs a readlink for every descriptor on the machine (thousands for a user with a
// browser open), while a run opens its ports many times. The look is taken at the first open
// of a run that needs it and kept until the run ends or kHolderLookMs have passed. A holder
// the look found is confirmed by a fresh look at that one process; this process's own
// descriptors, which change with every open, and the lock files are looked at anew each time.
class ProcHolderCensus : public HolderCensus {
public:
    explicit ProcHolderCensus(Clock& clock = SystemClock(),
                              std::string lockDirectory = kLockDirectory);
    void BeginRun() override;
    void EndRun() override;
    DeviceUsers Users(const std::string& realPath, int ownFd);
    // How many looks at all processes were taken.
    int Looks() const;

private:
    struct Held {
        long pid;
        std::string device;
    };
    void LookIfDue();

    Clock& m_clock;
    std::string m_lockDirectory;
    mutable std::mutex m_mutex;
    int m_runs = 0;  // runs begun and not yet ended
    bool m_looked = false;
    std::uint32_t m_lookedAt = 0;
    int m_looks = 0;
    std::vector<Held> m_held;  // other processes' descriptors on device nodes
    std::set<long> m_family;   // this process and its ancestors
    bool m_complete = true;
};

}  // namespace ardevo::serialio
