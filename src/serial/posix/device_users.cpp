#include "serial/posix/device_users.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace ardevo::serialio {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

std::string LinkTarget(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

long NumberOf(const char* name) {
    char* end = nullptr;
    const long value = std::strtol(name, &end, 10);
    return end != name && *end == '\0' ? value : -1;
}

long ParentOf(long pid) {
    const std::vector<std::string> fields = ProcessStatFields(std::to_string(pid));
    return fields.size() > 1 ? std::strtol(fields[1].c_str(), nullptr, 10) : 0;
}

std::set<long> SelfAndAncestors() {
    std::set<long> chain;
    for (long pid = getpid(); pid > 0 && chain.insert(pid).second;) {
        pid = ParentOf(pid);
    }
    return chain;
}

enum class Look { Holds, Free, Hidden };

Look LookInto(long pid, const std::string& realPath, int skipFd) {
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DirPtr dir(opendir(fdDir.c_str()));
    if (!dir) {
        return errno == EACCES ? Look::Hidden : Look::Free;  // else it has just ended
    }
    while (const dirent* entry = readdir(dir.get())) {
        const long fd = NumberOf(entry->d_name);
        if (fd < 0 || fd == skipFd) {
            continue;
        }
        if (LinkTarget(fdDir + "/" + entry->d_name) == realPath) {
            return Look::Holds;
        }
    }
    return Look::Free;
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
    DeviceUsers users;
    DirPtr proc(opendir("/proc"));
    if (!proc || realPath.empty()) {
        users.complete = false;
        return users;
    }
    const long self = getpid();
    const std::set<long> family = SelfAndAncestors();
    while (const dirent* entry = readdir(proc.get())) {
        const long pid = NumberOf(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        const Look look = LookInto(pid, realPath, pid == self ? ownFd : -1);
        if (look == Look::Hidden) {
            users.complete = false;
        } else if (look == Look::Holds) {
            if (family.count(pid) != 0) {
                users.ownOrAncestor = true;
            } else {
                users.others.push_back(pid);
            }
        }
    }
    return users;
}

}  // namespace ardevo::serialio
