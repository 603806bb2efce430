/*
 * Lets --port take either a COM name or a device path. A COM name passes through unchanged; a path
 * is given a COM name by NameFor and entered in the OneRunPortMap, so that the core can go on
 * opening ports by COM name.
 */
#include "app/text_ids.h"
#include "cli_port.h"
#include "serial/port_names.h"
#include "serial/posix/device_list.h"

namespace ardevo::cli {

namespace {

// The COM name that already means `device`, else the lowest one that means nothing.
std::string NameFor(const std::string& device, PortMap& ports) {
    const std::string target = serialio::Canonical(device);
    std::string unused;
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string resolved = ports.ResolvePortDevice(ComName(n));
        if (!resolved.empty() && serialio::Canonical(resolved) == target) {
            return ComName(n);
        }
        // Remembered, not returned at once, because a higher name may already mean the device:
        // with COM1 free and COM3 resolving to it, the answer is COM3. With no match and no free
        // name the result is "".
        if (resolved.empty() && unused.empty()) {
            unused = ComName(n);
        }
    }
    return unused;
}

}  // namespace

bool PortForThisRun(const std::string& given, OneRunPortMap& ports, std::string& comName) {
    if (ParseComNumber(given) != 0) {
        comName = given;
        return true;
    }
    if (given.size() < 2 || given.front() != '/') {
        return false;
    }
    comName = NameFor(given, ports);
    if (comName.empty()) {
        return false;
    }
    ports.Let(comName, given);
    return true;
}

TextId PortHintText() {
    return kTextNoComNameOrPath;
}

std::string StablePath(const std::string& device) {
    if (device.rfind("/dev/serial/by-id/", 0) == 0) {
        return device;
    }
    return serialio::StablePathFor(device);
}

}  // namespace ardevo::cli
