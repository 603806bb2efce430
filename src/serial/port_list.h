#pragma once
// The COM names the window offers, kept in step with devices that come and go: a full probe
// of all hundred names when the list is built, then cheap looks that only open names that
// have just appeared.

#include <functional>
#include <string>
#include <vector>

namespace ardevo {

struct ListedPort {
    std::string name;     // "COM3"
    std::string device;   // "USB serial (FT232R)", or empty
    int probe = 0;        // CSerialPort::Probe's answer when the name was listed
    bool present = true;  // false: the device went, the name stays because it is selected
};

// How the list looks at ports; the program uses the serial layer, tests their own.
struct PortSurvey {
    std::function<int(const std::string&)> probe;           // CSerialPort::Probe
    std::function<bool(const std::string&)> present;        // PortPresent
    std::function<std::string(const std::string&)> device;  // the device's short text
};

class PortMap;

// The program's own survey over the serial layer, through `ports`.
PortSurvey SystemPortSurvey(PortMap& ports);

// "COM3 — USB serial (FT232R)": how an entry reads in the open list; the bare name without a
// device text.
std::string OpenListText(const ListedPort& port);

class PortList {
public:
    // Probes COM1..COM100 and lists every name the probe does not report missing.
    void Discover(const PortSurvey& survey);
    // Lists every name that the look without opening finds, each as free and without its
    // device's text until a probe says more. Opens nothing and lists no devices, so that a
    // device slow to open holds nothing up. True when it found any.
    bool Look(const PortSurvey& survey);
    // Looks at every name again without opening a listed one that is still there. A name
    // that appeared is probed and listed; one that the look misses is probed before it is
    // dropped, except `keep` (the selection), which stays, marked as gone. True when the list
    // changed.
    bool Refresh(const PortSurvey& survey, const std::string& keep);
    // Lists a COM name that has no device, marked as gone, at its place by number, so that a
    // stored port that is absent shows as itself and never as another name. Returns its index,
    // or -1 for a name that is no COM name. A name already listed keeps its entry.
    int KeepAbsent(const std::string& name);

    const std::vector<ListedPort>& Ports() const { return m_ports; }
    int IndexOf(const std::string& name) const;

private:
    ListedPort Listed(const PortSurvey& survey, const std::string& name, int probe) const;

    std::vector<ListedPort> m_ports;  // in ascending number
};

}  // namespace ardevo
