/*
 * Replaces a file's content so that its path leads to the old version or the complete new one,
 * never a part. ReplaceFileContent resolves a link first, then fills an unnamed file in the
 * target's folder, or a named temporary where unnamed files are not supported. Both ways share
 * Fill, which flushes the data before the final path is touched. An existing file is replaced by a
 * rename; an unnamed file is linked straight to a path that is still free.
 */
#include "settings/ini/save_file.h"
#include "app/posix/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace ardevo::settings {
namespace {

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        // A bare "a.conf" lies in the current folder; for "/a.conf" the cut below would leave an
        // empty string, hence "/".
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a link at the path points (one step, as QSaveFile resolves it); else the path itself.
std::string FinalPath(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    std::string target(4096, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    // A result that fills the whole buffer may be cut short, so the link's own path is used
    // instead.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
        return path;
    }
    target.resize(static_cast<std::size_t>(n));
    // A relative target counts from the link's folder: "/etc/a" pointing to "b/c" gives
    // "/etc/b/c".
    return target[0] == '/' ? target : Folder(path) + "/" + target;
}

std::string TemporaryName(const std::string& path) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string name = path + ".";
    for (int i = 0; i < 6; ++i) {
        name += letters[random() % (sizeof letters - 1)];
    }
    return name;
}

// The old file's bits; a new file gets what the umask leaves of 0666, and always the owner's
// read and write.
bool SetMode(int fd, const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        return fchmod(fd, old.st_mode & 07777) == 0;
    }
    struct stat made {};
    return fstat(fd, &made) == 0 && fchmod(fd, (made.st_mode & 07777) | 0600) == 0;
}

// The mode is set before any content goes in, and the flush comes last, so a failed step stops the
// caller before the old file is replaced.
bool Fill(int fd, const std::string& path, const std::string& content) {
    return SetMode(fd, path) && posix::WriteAll(fd, content) && fdatasync(fd) == 0;
}

// Where the file system has no unnamed files: a named temporary, created exclusively so a link
// planted at its name is never followed.
bool ReplaceThroughNamedFile(const std::string& path, const std::string& content) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = TemporaryName(path);
        const int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return false;
        }
        const bool ok = Fill(fd, path, content);
        close(fd);
        if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
            return true;
        }
        unlink(temporary.c_str());
        return false;
    }
    return false;
}

// linkat does not overwrite, so an existing file needs a temporary name and a rename. Following
// the /proc link gives the open file a name without the privilege AT_EMPTY_PATH may need.
bool LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;  // there was no file yet
    }
    // errno comes from the latest linkat: a taken name gets another try, any other error ends the
    // loop.
    for (int attempt = 0; attempt < 16 && errno == EEXIST; ++attempt) {
        const std::string temporary = TemporaryName(path);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            continue;
        }
        if (rename(temporary.c_str(), path.c_str()) == 0) {
            return true;
        }
        unlink(temporary.c_str());
        return false;
    }
    return false;
}

}  // namespace

bool ReplaceFileContent(const std::string& givenPath, const std::string& content) {
    const std::string path = FinalPath(givenPath);
    const int fd = open(Folder(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // These errors can mean that O_TMPFILE is unsupported; others, such as EACCES, fail at
        // once.
        return (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) &&
               ReplaceThroughNamedFile(path, content);
    }
    const bool filled = Fill(fd, path, content);
    const bool ok = filled && LinkUnnamed(fd, path);
    close(fd);
    return ok;
}

}  // namespace ardevo::settings
