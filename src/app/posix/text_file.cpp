#include "app/text_file.h"
#include "app/posix/write_all.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

namespace ardevo {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a chain of symlinks ends at, existing or not (a dangling link names the file to
// create). Empty when the chain loops or cannot be read.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            return {};
        }
        const std::string next(target, static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return {};
}

// Root writes anything; the question is whether the file is meant to be written.
bool MayWrite(const struct stat& info) {
    const uid_t me = ::geteuid();
    if (me == 0 || me == info.st_uid) {
        return (info.st_mode & S_IWUSR) != 0;
    }
    if (::getegid() == info.st_gid) {
        return (info.st_mode & S_IWGRP) != 0;
    }
    return (info.st_mode & S_IWOTH) != 0;
}

// A new file with a random name beside the target: O_EXCL refuses anything already there,
// symlinks included, and the mode asked for passes through the umask as any new file's does.
int CreateNew(const std::string& target, std::string& name) {
    std::random_device random;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string stem = FolderOf(target) + "/." + target.substr(target.rfind('/') + 1) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 8; ++i) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        name += ".part";
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Flushed before the rename, so that a crash leaves either the old file or the whole new one.
bool Replace(int fd, const std::string& name, const std::string& target) {
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || ::rename(name.c_str(), target.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

class PosixTextFile final : public NewTextFile {
public:
    PosixTextFile(int fd, std::string name, std::string target)
        : m_fd(fd), m_name(std::move(name)), m_target(std::move(target)) {}
    ~PosixTextFile() override {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_name.c_str());
        }
    }
    PosixTextFile(const PosixTextFile&) = delete;
    PosixTextFile& operator=(const PosixTextFile&) = delete;

    bool Append(std::string_view content) override {
        m_ok = m_ok && m_fd >= 0 && posix::WriteAll(m_fd, content);
        return m_ok;
    }
    FileWrite Finish() override {
        const int fd = std::exchange(m_fd, -1);
        if (fd < 0) {
            return FileWrite::Failed;
        }
        if (!m_ok) {
            ::close(fd);
            ::unlink(m_name.c_str());
            return FileWrite::Failed;
        }
        return Replace(fd, m_name, m_target) ? FileWrite::Written : FileWrite::Failed;
    }

private:
    int m_fd;
    std::string m_name;
    std::string m_target;
    bool m_ok = true;
};

}  // namespace

std::unique_ptr<NewTextFile> BeginTextFile(const std::string& utf8Path, FileWrite& refusal) {
    refusal = FileWrite::Failed;
    const std::string target = FollowLinks(utf8Path);
    if (target.empty()) {
        return nullptr;
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    if (exists && !MayWrite(info)) {
        refusal = FileWrite::ReadOnly;
        return nullptr;
    }
    std::string name;
    const int fd = CreateNew(target, name);
    if (fd < 0) {
        return nullptr;
    }
    auto file = std::make_unique<PosixTextFile>(fd, name, target);
    if (exists) {
        // Owner first: a change of owner may clear the set-id bits the mode then restores.
        (void)!::fchown(fd, info.st_uid, info.st_gid);
        if (::fchmod(fd, info.st_mode & 07777) != 0) {
            return nullptr;  // the new file goes with it
        }
    }
    return file;
}

ReadResult ReadTextFile(const std::string& utf8Path, std::size_t limit) {
    ReadResult result;
    // Non-blocking, so that opening a FIFO returns at once; a regular file ignores the flag.
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.outcome = FileRead::NotAFile;
        return result;
    }
    result.outcome = FileRead::Read;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            result.outcome = got < 0 ? FileRead::Unreadable : FileRead::Read;
            result.error = got < 0 ? errno : 0;
            break;
        }
        result.content.append(buffer, static_cast<std::size_t>(got));
        if (result.content.size() > limit) {
            result.outcome = FileRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result.outcome != FileRead::Read) {
        result.content.clear();
    }
    return result;
}

std::FILE* OpenStream(const std::string& utf8Path, const char* mode) {
    return std::fopen(utf8Path.c_str(), mode);
}

}  // namespace ardevo
