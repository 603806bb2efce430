#include "serial/posix/port_map.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "serial/port_names.h"
#include "settings/profile.h"

namespace ardevo::serialio {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct PortMap {
    std::mutex mutex;
    Profile* profile = nullptr;
    std::function<std::vector<SerialDevice>()> source;
    std::optional<SteadyClock::time_point> listedAt;
    std::vector<SerialDevice> devices;
    // Automatic assignments of this run; with a profile they are written there as well.
    std::map<int, std::string> automatic;
    std::string variableText;
    std::map<int, std::string> variable;
};

PortMap& Map() {
    static PortMap map;
    return map;
}

// A device path must be absolute; anything else would depend on the working folder.
bool UsablePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Entries "COMn=/path" separated by ';'; malformed entries are skipped, the first of a name wins.
std::map<int, std::string> ParseVariable(const std::string& text) {
    std::map<int, std::string> result;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string entry = text.substr(pos, end - pos);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            const int number = ParseComNumber(entry.substr(0, eq));
            const std::string path = entry.substr(eq + 1);
            if (number != 0 && UsablePath(path)) {
                result.emplace(number, path);
            }
        }
        pos = end + 1;
    }
    return result;
}

const std::map<int, std::string>& Variable(PortMap& map) {
    const char* value = std::getenv(kPortsVariable);
    const std::string text = value != nullptr ? value : "";
    if (text != map.variableText || (map.variable.empty() && !text.empty())) {
        map.variableText = text;
        map.variable = ParseVariable(text);
    }
    return map.variable;
}

std::string ProfileEntry(PortMap& map, int number) {
    if (map.profile == nullptr) {
        return "";
    }
    std::string path = map.profile->GetProfileString(kSectionPorts, ComName(number), "");
    return UsablePath(path) ? path : "";
}

// Gives every present device that no name means yet the lowest free number, as Windows does.
void AssignNewDevices(PortMap& map) {
    std::set<int> taken;
    std::set<std::string> assigned;
    auto note = [&](int number, const std::string& path) {
        taken.insert(number);
        assigned.insert(Canonical(path));
    };
    for (const auto& [number, path] : Variable(map)) {
        note(number, path);
    }
    for (const auto& [number, path] : map.automatic) {
        note(number, path);
    }
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        if (const std::string path = ProfileEntry(map, n); !path.empty()) {
            note(n, path);
        }
    }
    int next = kFirstComNumber;
    for (const SerialDevice& device : map.devices) {
        if (assigned.count(Canonical(device.node)) != 0) {
            continue;
        }
        while (next <= kLastComNumber && taken.count(next) != 0) {
            ++next;
        }
        if (next > kLastComNumber) {
            return;
        }
        const std::string path = device.stablePath.empty() ? device.node : device.stablePath;
        map.automatic[next] = path;
        note(next, path);
        if (map.profile != nullptr) {
            map.profile->WriteProfileString(kSectionPorts, ComName(next), path);
        }
    }
}

void RefreshDevices(PortMap& map) {
    const auto now = SteadyClock::now();
    if (map.listedAt && now - *map.listedAt < std::chrono::milliseconds(kDeviceSnapshotMs)) {
        return;
    }
    map.devices = map.source ? map.source() : ListSerialDevices();
    SortByNode(map.devices);
    map.listedAt = now;
    AssignNewDevices(map);
}

std::string Resolve(PortMap& map, int number) {
    if (number == 0) {
        return "";
    }
    const auto& variable = Variable(map);
    if (const auto it = variable.find(number); it != variable.end()) {
        return it->second;
    }
    if (std::string path = ProfileEntry(map, number); !path.empty()) {
        return path;
    }
    RefreshDevices(map);
    if (std::string path = ProfileEntry(map, number); !path.empty()) {
        return path;
    }
    const auto it = map.automatic.find(number);
    return it != map.automatic.end() ? it->second : "";
}

void Reset(PortMap& map) {
    map.listedAt.reset();
    map.devices.clear();
    map.automatic.clear();
}

}  // namespace

void SetDeviceSourceForTesting(std::function<std::vector<SerialDevice>()> source) {
    PortMap& map = Map();
    std::lock_guard lock(map.mutex);
    map.source = std::move(source);
    Reset(map);
}

void InvalidateDeviceSnapshot() {
    PortMap& map = Map();
    std::lock_guard lock(map.mutex);
    map.listedAt.reset();
}

}  // namespace ardevo::serialio

namespace ardevo {

void SetPortProfile(Profile* profile) {
    serialio::PortMap& map = serialio::Map();
    std::lock_guard lock(map.mutex);
    map.profile = profile;
    serialio::Reset(map);
}

std::string ResolvePortDevice(const std::string& comName) {
    serialio::PortMap& map = serialio::Map();
    std::lock_guard lock(map.mutex);
    return serialio::Resolve(map, ParseComNumber(comName));
}

std::string DescribePort(const std::string& comName) {
    serialio::PortMap& map = serialio::Map();
    std::lock_guard lock(map.mutex);
    const std::string path = serialio::Resolve(map, ParseComNumber(comName));
    if (path.empty()) {
        return "";
    }
    serialio::RefreshDevices(map);
    std::string line = path;
    const std::string target = serialio::Canonical(path);
    for (const serialio::SerialDevice& device : map.devices) {
        const bool same = device.node == path || device.stablePath == path ||
                          serialio::Canonical(device.node) == target;
        if (!same) {
            continue;
        }
        if (device.node != path) {
            line += " (" + device.node + ")";
        }
        if (!device.product.empty()) {
            line += " - " + device.product;
        }
        if (!device.serial.empty()) {
            line += " - S/N " + device.serial;
        }
        break;
    }
    return line;
}

}  // namespace ardevo

namespace ardevo::serialio {
namespace {

bool EndsWithWord(const std::string& text, const std::string& word) {
    return text.size() > word.size() &&
           text.compare(text.size() - word.size(), word.size(), word) == 0 &&
           text[text.size() - word.size() - 1] == ' ';
}

// "FT232R USB UART" says twice what the kind already says; the chip's name is what tells two
// adapters apart.
std::string ShortProduct(std::string product) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const char* word : {"USB", "UART"}) {
            if (EndsWithWord(product, word)) {
                product.resize(product.size() - std::string(word).size() - 1);
                trimmed = true;
            }
        }
    }
    return product;
}

PortDeviceKind KindOfNode(const std::string& node) {
    if (node.rfind("/dev/pts/", 0) == 0) {
        return PortDeviceKind::PseudoTerminal;
    }
    if (node.rfind("/dev/ttyUSB", 0) == 0 || node.rfind("/dev/ttyACM", 0) == 0) {
        return PortDeviceKind::Usb;
    }
    if (node.rfind("/dev/ttyS", 0) == 0 || node.rfind("/dev/ttyAMA", 0) == 0) {
        return PortDeviceKind::Uart;
    }
    return PortDeviceKind::Other;
}

}  // namespace
}  // namespace ardevo::serialio

namespace ardevo {

bool PortPresent(const std::string& comName) {
    const std::string path = ResolvePortDevice(comName);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

PortDevice DescribePortDevice(const std::string& comName) {
    serialio::PortMap& map = serialio::Map();
    std::lock_guard lock(map.mutex);
    const std::string path = serialio::Resolve(map, ParseComNumber(comName));
    if (path.empty()) {
        return {};
    }
    const std::string node = serialio::Canonical(path);
    PortDevice device{serialio::KindOfNode(node), ""};
    serialio::RefreshDevices(map);
    for (const serialio::SerialDevice& listed : map.devices) {
        if (serialio::Canonical(listed.node) == node) {
            device.product = serialio::ShortProduct(listed.product);
            if (!listed.product.empty() && device.kind == PortDeviceKind::Other) {
                device.kind = PortDeviceKind::Usb;
            }
            break;
        }
    }
    return device;
}

}  // namespace ardevo
