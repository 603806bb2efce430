#include <cstdlib>

#include "cli_port.h"
#include "cli_texts.h"
#include "serial/port_names.h"
#include "serial/posix/device_list.h"
#include "serial/posix/port_map.h"

namespace ardevo::cli {

namespace {

// The COM name that already means `device`, else the lowest one that means nothing.
std::string NameFor(const std::string& device) {
    const std::string target = serialio::Canonical(device);
    std::string unused;
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string resolved = ResolvePortDevice(ComName(n));
        if (!resolved.empty() && serialio::Canonical(resolved) == target)
            return ComName(n);
        if (resolved.empty() && unused.empty())
            unused = ComName(n);
    }
    return unused;
}

}  // namespace

bool PortForThisRun(const std::string& given, std::string& comName) {
    if (ParseComNumber(given) != 0) {
        comName = given;
        return true;
    }
    if (given.size() < 2 || given.front() != '/')
        return false;
    comName = NameFor(given);
    if (comName.empty())
        return false;
    // The variable holds for this process only and comes before every stored assignment, so
    // the path is used without being remembered.
    const char* before = std::getenv(serialio::kPortsVariable);
    std::string value = comName + "=" + given;
    if (before != nullptr && *before != '\0')
        value += std::string(";") + before;
    setenv(serialio::kPortsVariable, value.c_str(), 1);
    return true;
}

TextId PortHintText() {
    return kTextNoComNameOrPath;
}

std::string StablePath(const std::string& device) {
    if (device.rfind("/dev/serial/by-id/", 0) == 0)
        return device;
    return serialio::StablePathFor(device);
}

}  // namespace ardevo::cli
