/*
 * Turns a COM name into a device path and describes the device behind it. Lookups hold m_mutex,
 * parse the name to a number and pass it to Resolve, which asks the environment variable, then the
 * lasting assignments, and lists the devices only when both are silent. A new listing also hands
 * out numbers, so a plain lookup can change m_automatic and the lasting assignments. The private
 * methods expect the mutex to be held already.
 */
#include "serial/posix/port_map.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "serial/port_names.h"

namespace ardevo::serialio {
namespace {

// The lines of /proc/consoles: "ttyS0                -W- (EC  p a)    4:64", the name under
// /dev first and the device number last.
struct SystemConsoles {
    std::set<std::string> nodes;
    std::set<dev_t> numbers;
    // The device number catches a node that reaches the console under another name: 4:64 in the
    // file equals st_rdev of /dev/ttyS0. If stat fails, the name alone decides.
    bool Lists(const std::string& node) const {
        struct stat st {};
        return nodes.count(Canonical(node)) != 0 ||
               (stat(node.c_str(), &st) == 0 && numbers.count(st.st_rdev) != 0);
    }
};

SystemConsoles ReadConsoles(const std::string& file) {
    SystemConsoles consoles;
    if (file.empty()) {
        return consoles;
    }
    std::ifstream in(file);
    std::string line;
    // A file that cannot be opened ends this loop at once, which leaves the same empty result as
    // no file name.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) {
            continue;
        }
        consoles.nodes.insert(Canonical("/dev/" + name));
        const auto colon = line.rfind(':');
        // In "... (EC  p a)    4:64" this finds the last blank before the colon, so sscanf starts
        // at "4:64". A line without such a pair still counts by its name.
        const auto space = line.find_last_of(" \t", colon);
        unsigned deviceMajor = 0, deviceMinor = 0;
        if (colon != std::string::npos && space != std::string::npos &&
            std::sscanf(line.c_str() + space + 1, "%u:%u", &deviceMajor, &deviceMinor) == 2) {
            consoles.numbers.insert(makedev(deviceMajor, deviceMinor));
        }
    }
    return consoles;
}

// A device path must be absolute; anything else would depend on the working folder.
bool UsablePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Entries "COMn=/path" separated by ';'; malformed entries are skipped, the first of a name wins.
std::map<int, std::string> ParseVariable(const std::string& text) {
    std::map<int, std::string> result;
    std::size_t pos = 0;
    // With `<=` a text ending in ';' gives one last empty entry, which has no '=' and is dropped;
    // pos then becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string entry = text.substr(pos, end - pos);
        // Splitting at the first '=' lets the path itself contain more of them.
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

}  // namespace

DevicePortMap::DevicePortMap(PortAssignments* lasting, DeviceSource source,
                             std::string consolesFile)
    : m_lasting(lasting), m_source(std::move(source)), m_consolesFile(std::move(consolesFile)) {}

// Reads the environment at each call but parses only when needed, so a change made during the run
// takes effect. The reference points into m_variable, which a later call may replace.
const std::map<int, std::string>& DevicePortMap::Variable() {
    const char* value = std::getenv(kPortsVariable);
    const std::string text = value != nullptr ? value : "";
    if (text != m_variableText || (m_variable.empty() && !text.empty())) {
        m_variableText = text;
        m_variable = ParseVariable(text);
    }
    return m_variable;
}

// An empty result means no assignment; a stored path that is not absolute counts as none.
std::string DevicePortMap::Lasting(int number) {
    if (m_lasting == nullptr) {
        return "";
    }
    std::string path = m_lasting->Assigned(ComName(number));
    return UsablePath(path) ? path : "";
}

// Gives every present device that no name means yet the lowest free number, as Windows does.
void DevicePortMap::AssignNewDevices() {
    // All three sources are noted before any number is given, so a new device can't take a number
    // that another source already uses.
    std::set<int> taken;
    std::set<std::string> assigned;
    auto note = [&](int number, const std::string& path) {
        taken.insert(number);
        assigned.insert(Canonical(path));
    };
    for (const auto& [number, path] : Variable()) {
        note(number, path);
    }
    // Entries here are never removed, so an unplugged device keeps its number for the life of this
    // map.
    for (const auto& [number, path] : m_automatic) {
        note(number, path);
    }
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        if (const std::string path = Lasting(n); !path.empty()) {
            note(n, path);
        }
    }
    const SystemConsoles consoles = ReadConsoles(m_consolesFile);
    // `next` only rises, since every number below it is known to be taken. Counting from 1 with 1
    // and 3 taken, two new devices get 2 and 4.
    int next = kFirstComNumber;
    for (const SerialDevice& device : m_devices) {
        if (assigned.count(Canonical(device.node)) != 0 || consoles.Lists(device.node)) {
            continue;
        }
        while (next <= kLastComNumber && taken.count(next) != 0) {
            ++next;
        }
        if (next > kLastComNumber) {
            return;
        }
        // A ttyUSB number can change with the order of plugging in, so the stable path is
        // preferred and the node is the fallback.
        const std::string path = device.stablePath.empty() ? device.node : device.stablePath;
        m_automatic[next] = path;
        // Noting it at once keeps a second entry for the same device from getting another number.
        note(next, path);
        if (m_lasting != nullptr) {
            m_lasting->Assign(ComName(next), path);
        }
    }
}

void DevicePortMap::RefreshDevices() {
    const auto now = SteadyClock::now();
    // An unset m_listedAt, as at first use or after an invalidation, always leads to a new
    // listing.
    if (m_listedAt && now - *m_listedAt < std::chrono::milliseconds(kDeviceSnapshotMs)) {
        return;
    }
    m_devices = m_source ? m_source() : ListSerialDevices();
    // Sorted before numbers are given, so the order in which the source lists devices does not
    // decide who gets the lower one.
    SortByNode(m_devices);
    // `now` was taken before the listing, so a listing of 200 ms leaves 800 ms of the snapshot's
    // 1000.
    m_listedAt = now;
    AssignNewDevices();
}

std::string DevicePortMap::Resolve(int number) {
    if (number == 0) {
        return "";
    }
    const auto& variable = Variable();
    if (const auto it = variable.find(number); it != variable.end()) {
        return it->second;
    }
    if (std::string path = Lasting(number); !path.empty()) {
        return path;
    }
    RefreshDevices();
    // Asked again because the refresh may just have stored a lasting assignment for this number;
    // m_automatic below answers when there is no lasting store.
    if (std::string path = Lasting(number); !path.empty()) {
        return path;
    }
    const auto it = m_automatic.find(number);
    return it != m_automatic.end() ? it->second : "";
}

void DevicePortMap::InvalidateDeviceSnapshot() {
    std::lock_guard lock(m_mutex);
    // Only the time is dropped; the numbers already given stay in m_automatic.
    m_listedAt.reset();
}

std::string DevicePortMap::ResolvePortDevice(const std::string& comName) {
    std::lock_guard lock(m_mutex);
    return Resolve(ParseComNumber(comName));
}

std::string DevicePortMap::DescribePort(const std::string& comName) {
    std::lock_guard lock(m_mutex);
    const std::string path = Resolve(ParseComNumber(comName));
    if (path.empty()) {
        return "";
    }
    // Resolve returns early for a path from the variable or a lasting assignment, so the device
    // list may still be old or empty here.
    RefreshDevices();
    return Describe(path);
}

// Builds "path (node) - product - S/N serial", leaving out the parts that are empty or, for the
// node, equal to the path. A device not in the list gives the path alone.
std::string DevicePortMap::Describe(const std::string& path) const {
    std::string line = path;
    const std::string target = Canonical(path);
    for (const SerialDevice& device : m_devices) {
        const bool same =
            device.node == path || device.stablePath == path || Canonical(device.node) == target;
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

}  // namespace ardevo::serialio

namespace ardevo {

// The map keeps the raw pointer, so `lasting` must outlive it; null means automatic numbers last
// only as long as the map.
std::unique_ptr<PortMap> MakePortMap(PortAssignments* lasting) {
    return std::make_unique<serialio::DevicePortMap>(lasting);
}

}  // namespace ardevo

namespace ardevo::serialio {
namespace {

// The word must follow a space, so a product named just "USB" is not emptied.
bool EndsWithWord(const std::string& text, const std::string& word) {
    return text.size() > word.size() &&
           text.compare(text.size() - word.size(), word.size(), word) == 0 &&
           text[text.size() - word.size() - 1] == ' ';
}

// "FT232R USB UART" says twice what the kind already says; the chip's name is what tells two
// adapters apart.
std::string ShortProduct(std::string product) {
    // Repeats until a pass trims nothing: "FT232R USB UART" loses "UART" in the first pass and
    // "USB" in the second, leaving "FT232R".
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

namespace ardevo::serialio {

// Takes no lock itself, because ResolvePortDevice locks the same non-recursive mutex. stat follows
// links, and a path to anything but a character device counts as absent.
bool DevicePortMap::PortPresent(const std::string& comName) {
    const std::string path = ResolvePortDevice(comName);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

PortDevice DevicePortMap::DescribePortDevice(const std::string& comName) {
    std::lock_guard lock(m_mutex);
    const std::string path = Resolve(ParseComNumber(comName));
    if (path.empty()) {
        return {};
    }
    const std::string node = Canonical(path);
    PortDevice device{KindOfNode(node), ""};
    RefreshDevices();
    for (const SerialDevice& listed : m_devices) {
        if (Canonical(listed.node) == node) {
            device.product = ShortProduct(listed.product);
            // A listed product name turns only the kind Other into Usb; a node already known as
            // Uart stays so. The unshortened name is tested.
            if (!listed.product.empty() && device.kind == PortDeviceKind::Other) {
                device.kind = PortDeviceKind::Usb;
            }
            break;
        }
    }
    return device;
}

}  // namespace ardevo::serialio
