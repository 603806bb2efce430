// Device facts from the file system: stat and the group database for who may use a node, the
// /proc/<pid>/fd links and /proc/locks for who has it open.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "diagnostics/device_facts.h"

namespace ardevo::diagnostics {
namespace {

// The kernel cuts a process name to 15 bytes in /proc/<pid>/comm.
constexpr std::size_t kCommLength = 15;
// System services that take serial adapters as they appear; they run as root, so an ordinary
// user cannot see their descriptors, only that they run.
const char* const kSuspects[] = {"ModemManager", "brltty"};

std::string RealPath(const std::string& path) {
    if (path.empty()) {
        return "";
    }
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string ReadLink(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

std::string GroupName(gid_t gid) {
    long size = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 4096, '\0');
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return "";
    }
    return found->gr_name;
}

// The name a person knows a process by: its comm, unless that is the executable's name cut
// short, then the executable's whole name.
std::string ProgramName(const std::string& procDir) {
    std::string comm;
    std::getline(std::ifstream(procDir + "/comm"), comm);
    std::string exe = ReadLink(procDir + "/exe");
    if (const auto deleted = exe.rfind(" (deleted)"); deleted != std::string::npos) {
        exe.erase(deleted);
    }
    const std::string exeName = exe.substr(exe.rfind('/') + 1);
    if (comm.empty() || (comm.size() == kCommLength && exeName.rfind(comm, 0) == 0)) {
        return exeName;
    }
    return comm;
}

enum class Look { Holds, Free, Hidden };

Look LookInto(const std::string& procDir, const std::string& realPath) {
    const std::string fdDir = procDir + "/fd";
    DirPtr dir(opendir(fdDir.c_str()));
    if (!dir) {
        return errno == EACCES ? Look::Hidden : Look::Free;  // else it has just ended
    }
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] != '.' && ReadLink(fdDir + "/" + entry->d_name) == realPath) {
            return Look::Holds;
        }
    }
    return Look::Free;
}

long PidOf(const char* name) {
    char* end = nullptr;
    const long pid = std::strtol(name, &end, 10);
    return end != name && *end == '\0' ? pid : 0;
}

bool IsSuspect(const std::string& program) {
    return std::any_of(std::begin(kSuspects), std::end(kSuspects),
                       [&](const char* name) { return program == name; });
}

// The processes with an flock on the node. /proc/locks is readable by everyone and names the
// locked file by device and inode: "1: FLOCK  ADVISORY  WRITE 1234 00:19:7 0 EOF".
std::set<long> FlockHolders(const struct stat& node) {
    std::set<long> pids;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(in >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") {
            continue;  // a waiter ("->") or another kind of lock
        }
        unsigned devMajor = 0, devMinor = 0;
        unsigned long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &devMajor, &devMinor, &inode) == 3 &&
            devMajor == major(node.st_dev) && devMinor == minor(node.st_dev) &&
            inode == node.st_ino) {
            pids.insert(pid);
        }
    }
    return pids;
}

void FindHolders(const std::string& realPath, const struct stat& node, DeviceFacts& facts) {
    std::set<long> locked = FlockHolders(node);
    DirPtr proc(opendir("/proc"));
    while (const dirent* entry = proc ? readdir(proc.get()) : nullptr) {
        const long pid = PidOf(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        const std::string procDir = std::string("/proc/") + entry->d_name;
        const Look look = LookInto(procDir, realPath);
        if (look == Look::Holds || locked.erase(pid) != 0) {
            facts.holders.push_back({ProgramName(procDir), pid});
        } else if (look == Look::Hidden) {
            if (std::string program = ProgramName(procDir); IsSuspect(program)) {
                facts.suspects.push_back({program, pid});
            }
        }
    }
    const auto byPid = [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; };
    std::sort(facts.holders.begin(), facts.holders.end(), byPid);
    std::sort(facts.suspects.begin(), facts.suspects.end(), byPid);
}

}  // namespace

std::optional<DeviceFacts> GatherDeviceFacts(const std::string& device, bool findHolders) {
    DeviceFacts facts;
    facts.realPath = RealPath(device);
    struct stat st {};
    if (facts.realPath.empty() || stat(facts.realPath.c_str(), &st) != 0) {
        facts.realPath.clear();
        return facts;
    }
    facts.exists = true;
    facts.accessible = faccessat(AT_FDCWD, facts.realPath.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
    facts.group = GroupName(st.st_gid);
    facts.groupIsRoot = st.st_gid == 0;
    if (findHolders) {
        FindHolders(facts.realPath, st, facts);
    }
    return facts;
}

}  // namespace ardevo::diagnostics
