#include "settings/ini/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/posix/write_all.h"
#include "settings/ini/leftovers.h"

namespace ardevo::settings {
namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// QLockFile takes a live owner's lock for stale when the owner's program file has another name
// than the lock says, so the name is the program file's, as the kernel knows it.
std::string ProgramName() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        return program_invocation_short_name;
    }
    path.resize(static_cast<std::size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

std::string Content() {
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    std::string machine = FirstLine("/etc/machine-id");
    if (machine.empty()) {
        machine = FirstLine("/var/lib/dbus/machine-id");
    }
    return std::to_string(getpid()) + "\n" + ProgramName() + "\n" + host + "\n" + machine + "\n" +
           FirstLine("/proc/sys/kernel/random/boot_id") + "\n";
}

}  // namespace

// An older writer holds the lock for the few milliseconds of one save, so a lock held for the
// whole wait belongs to a writer that hangs; the write fails rather than stall the program.
FileLock::FileLock(const std::string& filePath, std::chrono::milliseconds wait)
    : m_path(filePath + ".lock") {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(5);
    while (!TryOnce()) {
        if (errno != EEXIST || !LockPathIsUsable(filePath)) {
            return;
        }
        if (ClearStaleLeftovers(filePath, std::chrono::system_clock::now())) {
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

// O_EXCL never follows a link planted at the path: it fails as for any file there.
bool FileLock::TryOnce() {
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    // The flock tells a reader that finds the lock still empty that its owner lives. Whoever
    // judges a lock holds its flock for that instant, so it is asked again a few times; the file
    // is ours either way (QLockFile too goes on without it).
    for (int attempt = 0; attempt < 20 && flock(fd, LOCK_EX | LOCK_NB) != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!posix::WriteAll(fd, Content())) {
        unlink(m_path.c_str());
        close(fd);
        errno = EIO;
        return false;
    }
    fdatasync(fd);
    m_fd = fd;
    return true;
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        unlink(m_path.c_str());
        close(m_fd);
    }
}

}  // namespace ardevo::settings
