/*
 * Works out which processes have a device open from /proc and from lock files. Users lets
 * LookIfDue take or reuse a scan of the other processes, checks this process's own descriptors
 * with LookInto, confirms the scanned holders the same way and last considers the lock file. Pids
 * in m_family set ownOrAncestor and are not listed among the others. BeginRun and EndRun bracket
 * the time in which a scan may be reused, and m_mutex guards the state they share with Users.
 */
#include "serial/posix/device_users.h"

#include "serial/posix/proc_scan.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace ardevo::serialio {
namespace {

long ParentOf(long pid) {
    const std::vector<std::string> fields = ProcessStatFields(std::to_string(pid));
    // Field 1 is the parent's pid. A process that has ended gives no fields, and the 0 returned
    // then ends the walk in SelfAndAncestors.
    return fields.size() > 1 ? std::strtol(fields[1].c_str(), nullptr, 10) : 0;
}

std::set<long> SelfAndAncestors() {
    std::set<long> chain;
    // The walk stops at pid 0 or at a pid already in the set, so it ends even if pids are reused
    // while it runs.
    for (long pid = getpid(); pid > 0 && chain.insert(pid).second;) {
        pid = ParentOf(pid);
    }
    return chain;
}

enum class Look { Holds, Free };

// Whether process `pid` has `realPath` open on a descriptor other than `skipFd`.
Look LookInto(long pid, const std::string& realPath, long skipFd) {
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    const int dirFd = open(fdDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return Look::Free;  // it has just ended, or its descriptors are not ours to read
    }
    Look look = Look::Free;
    char target[PATH_MAX];
    for (const long fd : DirectoryNumbers(dirFd)) {
        if (fd == skipFd) {
            continue;
        }
        // readlinkat does not terminate the text, so the length n bounds the comparison. A
        // descriptor closed since the listing gives -1 and is passed over.
        const ssize_t n = readlinkat(dirFd, std::to_string(fd).c_str(), target, sizeof target);
        if (n > 0 && std::string_view(target, std::size_t(n)) == realPath) {
            look = Look::Holds;
            break;
        }
    }
    close(dirFd);
    return look;
}

bool Alive(long pid) {
    // Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs to
    // another user. The test for pid > 0 comes first because kill treats 0 and negative numbers as
    // process groups.
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The process a UUCP lock file names for the device, 0 for none or a stale one. The file holds
// the number as text ("      4711\n") or, from old programs, as four bytes.
long LockHolder(const std::string& directory, const std::string& realPath) {
    if (realPath.rfind("/dev/", 0) != 0) {
        return 0;
    }
    std::string name = realPath.substr(5);
    // A node in a subdirectory becomes one file name: /dev/pts/3 is looked up as LCK..pts_3.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = directory + "/LCK.." + name;
    // O_NOFOLLOW refuses a symbolic link in the lock's place, and O_NONBLOCK keeps a FIFO there
    // from holding up the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    char text[32] = {};
    // One byte is left unread so that the zero-filled buffer stays terminated for strtol.
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long pid = 0;
    if (n == 4) {
        std::int32_t binary = 0;
        std::memcpy(&binary, text, 4);
        pid = binary;
    } else if (n > 0) {
        pid = std::strtol(text, nullptr, 10);
    }
    return Alive(pid) ? pid : 0;
}

}  // namespace

// The command name in parentheses may hold spaces and parentheses, so the fields start after
// the last ')'.
std::vector<std::string> ProcessStatFields(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream after(text.substr(close + 1));
    for (std::string field; after >> field;) {
        fields.push_back(field);
    }
    return fields;
}

DeviceUsers FindDeviceUsers(const std::string& realPath, int ownFd) {
    // No run is begun on this census, so it takes a fresh scan.
    ProcHolderCensus census;
    return census.Users(realPath, ownFd);
}

ProcHolderCensus::ProcHolderCensus(Clock& clock, std::string lockDirectory)
    : m_clock(clock), m_lockDirectory(std::move(lockDirectory)) {}

void ProcHolderCensus::BeginRun() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_runs;
}

void ProcHolderCensus::EndRun() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Runs may overlap; the scan is dropped when the last one ends. An EndRun without a matching
    // BeginRun leaves the count at zero.
    if (m_runs > 0 && --m_runs == 0) {
        m_looked = false;
        m_held.clear();
    }
}

int ProcHolderCensus::Looks() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_looks;
}

// Every other process's descriptors on device nodes, and who this process descends from.
void ProcHolderCensus::LookIfDue() {
    // The caller must hold m_mutex. Outside a run the scan is taken anew every time, whatever its
    // age.
    if (m_runs > 0 && m_looked && m_clock.TickCount() - m_lookedAt < kHolderLookMs) {
        return;
    }
    m_held.clear();
    m_complete = true;
    m_family = SelfAndAncestors();
    ProcScan scan = ScanDeviceDescriptors(getpid());
    m_complete = scan.complete;
    for (ProcDescriptor& found : scan.devices) {
        m_held.push_back({found.pid, std::move(found.target)});
    }
    m_looked = true;
    // The time is taken after the scan, so a slow scan does not use up its own lifetime.
    m_lookedAt = m_clock.TickCount();
    ++m_looks;
}

DeviceUsers ProcHolderCensus::Users(const std::string& realPath, int ownFd) {
    DeviceUsers users;
    if (realPath.empty()) {
        // With no path nothing can be looked up, so the empty result is marked incomplete rather
        // than passing for a free device.
        users.complete = false;
        return users;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    LookIfDue();
    users.complete = m_complete;
    users.ownOrAncestor = LookInto(getpid(), realPath, ownFd) == Look::Holds;
    std::set<long> seen;
    for (const Held& held : m_held) {
        // The device is compared first, so `seen` collects only pids with this device, and a
        // process with two descriptors on it is handled once.
        if (held.device != realPath || !seen.insert(held.pid).second) {
            continue;
        }
        if (m_family.count(held.pid) != 0) {
            users.ownOrAncestor = true;
        } else if (LookInto(held.pid, realPath, -1) == Look::Holds) {
            // Passing -1 as the descriptor to skip leaves none out, since no descriptor has that
            // number.
            users.others.push_back(held.pid);
        }
    }
    if (const long locker = LockHolder(m_lockDirectory, realPath); locker != 0) {
        if (m_family.count(locker) != 0) {
            users.ownOrAncestor = true;
        } else if (seen.count(locker) == 0) {
            users.others.push_back(locker);
        }
    }
    return users;
}

std::unique_ptr<HolderCensus> MakeHolderCensus() {
    return std::make_unique<ProcHolderCensus>();
}

}  // namespace ardevo::serialio
