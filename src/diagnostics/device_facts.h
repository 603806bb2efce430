#pragma once
// What the platform can find out about a serial device that would not open: whether it is
// there, who may use it, and which programs have it open. One source per platform.

#include <optional>
#include <string>
#include <vector>

namespace ardevo::diagnostics {

// A process that has the device open.
struct DeviceHolder {
    std::string program;
    long pid = 0;
};

struct DeviceFacts {
    std::string realPath;  // the node behind symlinks (by-id names), "" when it is gone
    bool exists = false;
    bool accessible = false;  // this user may open it for reading and writing
    std::string group;        // the name of the group that owns the node, "" when unknown
    bool groupIsRoot = false;
    std::vector<DeviceHolder> holders;  // filled only when asked for, ordered by pid
    // Known takers of serial adapters that run but cannot be looked into (another user's
    // processes); filled with `holders`, only with processes not among them.
    std::vector<DeviceHolder> suspects;
};

// The facts about `device` (a path; "" for a COM name that means no device), or nothing on a
// platform that cannot tell more than the open's own failure.
std::optional<DeviceFacts> GatherDeviceFacts(const std::string& device, bool findHolders);

}  // namespace ardevo::diagnostics
