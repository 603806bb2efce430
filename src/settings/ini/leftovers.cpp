#include "settings/ini/leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <sstream>

namespace ardevo::settings {
namespace {

std::string ReadSmallFile(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while (text.size() < 4096 && (n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// QLockFile writes the owner's pid, its application name and its host, one a line.
bool OwnerIsGone(const std::string& content) {
    std::istringstream in(content);
    std::string pidLine, application, host;
    std::getline(in, pidLine);
    std::getline(in, application);
    std::getline(in, host);
    char* end = nullptr;
    const long pid = std::strtol(pidLine.c_str(), &end, 10);
    if (pid <= 0 || end == pidLine.c_str() || (!host.empty() && host != HostName())) {
        return false;  // another host's process cannot be looked at from here
    }
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OlderThanGrace(const struct stat& st, std::chrono::system_clock::time_point now) {
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return now - changed > kEmptyLockGrace;
}

bool IsStale(int fd, const struct stat& st, std::chrono::system_clock::time_point now) {
    const std::string content = ReadSmallFile(fd);
    return content.empty() ? OlderThanGrace(st, now) : OwnerIsGone(content);
}

// The path must still name the file that was judged, or a lock created meanwhile would go.
bool StillTheSameFile(const std::string& path, const struct stat& opened) {
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
           now.st_ino == opened.st_ino;
}

bool RemoveStaleLock(const std::string& lockPath, std::chrono::system_clock::time_point now) {
    // Non-blocking, so a FIFO planted at the path cannot stall the start.
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat st {};
    // Holding the flock while unlinking keeps a live owner's lock safe from us.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        IsStale(fd, st, now) && StillTheSameFile(lockPath, st)) {
        removed = unlink(lockPath.c_str()) == 0;
    }
    close(fd);
    return removed;
}

}  // namespace

bool ClearStaleLeftovers(const std::string& filePath, std::chrono::system_clock::time_point now) {
    return RemoveStaleLock(filePath + ".lock", now);
}

bool LockPathIsUsable(const std::string& filePath) {
    struct stat st {};
    const std::string lockPath = filePath + ".lock";
    if (lstat(lockPath.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(st.st_mode);
}

}  // namespace ardevo::settings
