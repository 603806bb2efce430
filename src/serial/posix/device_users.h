#pragma once
// Who has a terminal device open, as /proc shows it: programs that hold a line without any
// lock (cat, screen) still keep it busy, and an exclusive flag that nobody holds is stale.

#include <string>
#include <vector>

namespace ardevo::serialio {

struct DeviceUsers {
    // Processes other than this one and its ancestors with the device open.
    std::vector<long> others;
    // This process (through another descriptor than the one asked about) or an ancestor.
    bool ownOrAncestor = false;
    // Every process's descriptors could be looked at; an unreadable one counts as no user.
    bool complete = true;
};

// What /proc/<pid>/stat ("self" for this process) says after the command name, from the state
// on: the fields that follow it are numbered from 0 (0 state, 1 parent, 4 controlling tty).
// Empty when the process has ended.
std::vector<std::string> ProcessStatFields(const std::string& pid);

// The users of `realPath` (the device node, symlinks resolved) apart from descriptor `ownFd` of
// this process. An ancestor that opened the line and started this program hands it over, so it
// is not counted among the others.
DeviceUsers FindDeviceUsers(const std::string& realPath, int ownFd);

}  // namespace ardevo::serialio
