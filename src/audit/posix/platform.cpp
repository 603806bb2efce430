// The audit trail on POSIX: O_APPEND writes, fsync, and the XDG state directory.

#include "audit/platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/posix/write_all.h"
#include "audit/audit_trail.h"

namespace ardevo::audit {

namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// mkdir -p, with the parents only the user may enter, as the XDG rules ask for state.
bool MakeParents(const std::string& path, std::string& why) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            why = Reason("cannot create", dir);
            return false;
        }
    }
    return true;
}

// Whether the file's last byte is a line feed (an empty file counts as ending well).
bool EndsWithLineFeed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        return true;
    }
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

class PosixTail : public platform::FileTail {
public:
    explicit PosixTail(int fd) : m_fd(fd) {}
    std::string Last(std::size_t count, bool& whole) override {
        struct stat st {};
        whole = true;
        if (::fstat(m_fd, &st) != 0) {
            return {};
        }
        const auto size = static_cast<std::size_t>(st.st_size);
        whole = count >= size;
        const std::size_t n = whole ? size : count;
        std::string out(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(m_fd, out.data() + got, n - got, off_t(size - n + got));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                break;
            }
            got += std::size_t(r);
        }
        out.resize(got);
        return out;
    }

private:
    int m_fd;
};

// The trail opened for appending, as a regular file only: O_NOFOLLOW refuses a symbolic link
// in its place, and the check after opening a FIFO, a device or a folder. A shared trail is
// made with O_EXCL, so a file someone else put there first is opened, never replaced.
int OpenForAppend(const std::string& path, bool shared, std::string& why) {
    const int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = -1;
    if (shared) {
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0660);
        if (fd >= 0) {
            ::fchmod(fd, 0660);  // whatever the umask took away: the lab's group appends too
        } else if (errno == EEXIST) {
            fd = ::open(path.c_str(), flags);
        }
    } else {
        fd = ::open(path.c_str(), flags | O_CREAT, 0600);
    }
    if (fd < 0) {
        why = errno == ELOOP ? path + " is a symbolic link, not the trail's own file"
                             : Reason("cannot open", path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + " is not a regular file (a FIFO, a device or a folder stands in its place)";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_RDWR | O_APPEND);  // writes wait for the disk again
    return fd;
}

}  // namespace

namespace platform {

bool AppendLocked(const std::string& path, bool shared,
                  const std::function<std::string(FileTail&)>& makeLine, std::string& why) {
    if (!shared && !MakeParents(path, why)) {
        return false;
    }
    const int fd = OpenForAppend(path, shared, why);
    if (fd < 0) {
        return false;
    }
    // flock, not fcntl locks: those belong to the process, so its threads would not exclude
    // each other, and any close of the file would drop them.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            why = Reason("cannot lock", path);
            ::close(fd);
            return false;
        }
    }
    PosixTail tail(fd);
    // One write() keeps the line whole against other writers: O_APPEND moves to the end and
    // writes in one step.
    std::string bytes = EndsWithLineFeed(fd) ? std::string() : std::string("\n");
    bytes.append(makeLine(tail));
    bool done = posix::WriteAll(fd, bytes);
    if (!done) {
        why = Reason("cannot write", path);
    } else if (::fsync(fd) != 0) {
        why = Reason("cannot flush", path);
        done = false;
    }
    ::close(fd);  // drops the lock
    return done;
}

bool CanAppend(const std::string& path, bool shared, std::string& why) {
    if (!shared && !MakeParents(path, why)) {
        return false;
    }
    const int fd = OpenForAppend(path, shared, why);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

std::string UserName() {
    // getpwuid_r: batch rows stamp their entries on threads of their own.
    passwd pw{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_name) {
        return found->pw_name;
    }
    return std::to_string(::geteuid());
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

}  // namespace platform

std::string DefaultTrailPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string dir;
    if (state && state[0] == '/') {  // a relative value is invalid and ignored, as XDG says
        dir = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            return {};
        }
        dir = std::string(home) + "/.local/state";
    }
    return TrailPathIn(dir + "/ardevo");
}

std::string TrailPathIn(const std::string& directory) {
    const bool joined = !directory.empty() && directory.back() == '/';
    return directory + (joined ? "" : "/") + "header-log.jsonl";
}

}  // namespace ardevo::audit
