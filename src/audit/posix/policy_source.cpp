// The machine's policy on Linux: /etc/ardevo/policy.conf, counted only when root owns it and
// no one else can write it or its folder. The path is fixed; nothing in the environment moves it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "audit/policy.h"

namespace ardevo::audit {

namespace {

constexpr const char* kPolicyDir = "/etc/ardevo";
constexpr const char* kPolicyFile = "/etc/ardevo/policy.conf";
constexpr std::size_t kLargestPolicy = 64 * 1024;

bool RootsAlone(const struct stat& st) {
    return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The file's text; false, and why, when it is not a file only root can change.
bool ReadPolicyFile(std::string& text, std::string& why) {
    const int fd = ::open(kPolicyFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot read ") + kPolicyFile + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    struct stat dir {};
    bool usable =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(kLargestPolicy);
    if (!usable) {
        why = std::string(kPolicyFile) + " is no regular file of a policy's size";
    } else if (!RootsAlone(st) || ::stat(kPolicyDir, &dir) != 0 || !RootsAlone(dir)) {
        why = std::string(kPolicyFile) +
              " is not root's alone (it or its folder is owned or writable by another user)";
        usable = false;
    }
    char buffer[4096];
    ssize_t n = 0;
    while (usable && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
        if (n > 0) {
            text.append(buffer, std::size_t(n));
        }
    }
    if (usable && n < 0) {
        why = std::string("cannot read ") + kPolicyFile + ": " + std::strerror(errno);
        usable = false;
    }
    ::close(fd);
    return usable;
}

}  // namespace

PolicyValues ReadMachinePolicy() {
    PolicyValues found;
    found.origin = kPolicyFile;
    struct stat st {};
    if (::lstat(kPolicyFile, &st) != 0 && errno == ENOENT) {
        return found;  // no policy: the user's settings hold
    }
    std::string text;
    if (ReadPolicyFile(text, found.problem)) {
        ParsePolicyText(text, found.values, found.problem);
    }
    if (!found.problem.empty()) {
        found.values.clear();
    }
    return found;
}

}  // namespace ardevo::audit
