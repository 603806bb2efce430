/*
 * Turns the environment and an application name into the ordered list of settings files to look
 * in. `SettingsSearchPath` gets the user's folder and the system folders from the helpers, which
 * read the XDG variables anew on each call, and joins the program's and the maker's file names to
 * them. Folders named by the environment go through `AbsoluteCleanPath` first, so the results are
 * absolute paths. Whether a file or folder exists is not checked here.
 */
#include "settings/ini/ini_paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace ardevo::settings {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The buffer doubles from 256 while `getcwd` reports ERANGE; on another error the root folder
// stands in. `c_str()` at the end leaves out the unused NULs behind the path.
std::string WorkingFolder() {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

// $XDG_CONFIG_HOME when it is set and not empty (a relative one from the working folder), else
// ~/.config; no $HOME is the root folder, as QDir::homePath makes it.
std::string UserFolder() {
    const std::string xdg = Environment("XDG_CONFIG_HOME");
    if (!xdg.empty()) {
        return AbsoluteCleanPath(xdg);
    }
    const std::string home = Environment("HOME");
    return AbsoluteCleanPath((home.empty() ? std::string("/") : home) + "/.config");
}

// Unset or empty is /etc/xdg; otherwise its folders, empty parts skipped (":" is none).
std::vector<std::string> SystemFolders() {
    const std::string dirs = Environment("XDG_CONFIG_DIRS");
    if (dirs.empty()) {
        return {"/etc/xdg"};
    }
    std::vector<std::string> folders;
    std::istringstream in(dirs);
    std::string part;
    while (std::getline(in, part, ':')) {
        if (!part.empty()) {
            folders.push_back(AbsoluteCleanPath(part));
        }
    }
    return folders;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

std::string AbsoluteCleanPath(const std::string& path) {
    const std::string full = !path.empty() && path[0] == '/' ? path : WorkingFolder() + "/" + path;
    std::vector<std::string> parts;
    std::istringstream in(full);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") {
            continue;
        }
        // At the root there is nothing to take away, so ".." is dropped there: "/a/../../b" gives
        // "/b".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) {
        out += "/" + p;
    }
    return out.empty() ? "/" : out;
}

std::vector<std::string> SettingsSearchPath(const std::string& applicationName) {
    const std::string program = "ZOLM/" + applicationName + ".conf";
    const std::string maker = "ZOLM.conf";
    const std::string user = UserFolder();
    std::vector<std::string> files = {Join(user, program), Join(user, maker)};
    const std::vector<std::string> system = SystemFolders();
    // Two loops, not one: the program's file in the last folder still comes before the maker's
    // file in the first.
    for (const std::string& folder : system) {
        files.push_back(Join(folder, program));
    }
    for (const std::string& folder : system) {
        files.push_back(Join(folder, maker));
    }
    return files;
}

}  // namespace ardevo::settings
