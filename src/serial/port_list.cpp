/*
 * Keeps the ordered list of COM names by walking the numbers from kFirstComNumber to
 * kLastComNumber and asking a PortSurvey about them. Discover and Look rebuild the list from
 * nothing, Refresh merges a new walk with the old entries, and KeepAbsent adds one entry without
 * asking the survey. The walks go upward and KeepAbsent inserts by number, so m_ports stays
 * ascending, which KeepAbsent's own search relies on.
 */
#include "serial/port_list.h"

#include <algorithm>

#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"

namespace ardevo {

// The callbacks hold `ports` by reference, so the map must outlive the returned survey and its
// copies.
PortSurvey SystemPortSurvey(PortMap& ports) {
    return {
        [&ports](const std::string& name) { return CSerialPort::Probe(name, ports); },
        [&ports](const std::string& name) { return ports.PortPresent(name); },
        [&ports](const std::string& name) {
            return PortDeviceText(ports.DescribePortDevice(name));
        },
    };
}

std::string OpenListText(const ListedPort& port) {
    return port.device.empty() ? port.name : port.name + " \u2014 " + port.device;
}

ListedPort PortList::Listed(const PortSurvey& survey, const std::string& name, int probe) const {
    // A survey may leave `device` unset; calling an empty std::function would throw, so the text
    // then stays empty.
    return {name, survey.device ? survey.device(name) : std::string(), probe, true};
}

void PortList::Discover(const PortSurvey& survey) {
    m_ports.clear();
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string name = ComName(n);
        const int probe = survey.probe(name);
        if (probe != kProbeMissing) {
            m_ports.push_back(Listed(survey, name, probe));
        }
    }
}

bool PortList::Look(const PortSurvey& survey) {
    m_ports.clear();
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string name = ComName(n);
        if (survey.present(name)) {
            m_ports.push_back({name, std::string(), kProbeFree, true});
        }
    }
    return !m_ports.empty();
}

bool PortList::Refresh(const PortSurvey& survey, const std::string& keep) {
    std::vector<ListedPort> ports;
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string name = ComName(n);
        // m_ports is not touched until the walk is over, so this index into the old list stays
        // valid for the whole step.
        const int index = IndexOf(name);
        // An entry kept as gone does not count as listed, so it is probed afresh when its device
        // returns.
        const bool listed = index >= 0 && m_ports[index].present;
        // A listed port the look misses is opened before it goes: a system's device map can
        // lag behind its ports, and dropping a working port would be worse than one open.
        const bool present =
            survey.present(name) || (listed && survey.probe(name) != kProbeMissing);
        if (present && listed) {
            // The old entry is copied with its earlier probe answer and device text; neither is
            // asked for again.
            ports.push_back(m_ports[index]);
        } else if (present) {
            // New, or back: open it once, as the first listing did.
            const int probe = survey.probe(name);
            if (probe != kProbeMissing) {
                ports.push_back(Listed(survey, name, probe));
            }
        }
        // ports.back() has this name only if this step has just added it. With COM3 and COM7
        // listed and the selected COM7 unplugged, the back is still COM3, so COM7 is added as
        // gone, in its place by number. A `keep` that was not in the old list has index -1 and is
        // not added.
        if (name == keep && (ports.empty() || ports.back().name != name) && index >= 0) {
            ListedPort gone = m_ports[index];
            gone.present = false;
            ports.push_back(gone);
        }
    }
    auto same = [](const ListedPort& a, const ListedPort& b) {
        return a.name == b.name && a.present == b.present && a.device == b.device;
    };
    // The four-iterator std::equal also compares lengths, so an added or dropped name counts as a
    // change. This must run before m_ports is replaced.
    const bool changed =
        !std::equal(ports.begin(), ports.end(), m_ports.begin(), m_ports.end(), same);
    m_ports = std::move(ports);
    return changed;
}

int PortList::KeepAbsent(const std::string& name) {
    const int number = ParseComNumber(name);
    if (number == 0) {
        return -1;
    }
    if (const int listed = IndexOf(name); listed >= 0) {
        return listed;
    }
    // Numbers are compared because as text "COM10" sorts before "COM9". With COM3 and COM10
    // listed, COM7 goes before COM10 and gets index 1; with no higher number it goes at the end.
    const auto at = std::find_if(m_ports.begin(), m_ports.end(), [number](const ListedPort& p) {
        return ParseComNumber(p.name) > number;
    });
    const auto inserted = m_ports.insert(at, ListedPort{name, std::string(), kProbeMissing, false});
    return static_cast<int>(inserted - m_ports.begin());
}

int PortList::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace ardevo
