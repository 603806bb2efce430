/*
 * Prints the model catalogue and the COM ports to standard output, as aligned text or as one JSON
 * array. Both lists collect their rows first and then hand them to a shared array printer or a
 * text loop. A port's row combines a probe of its name with the device the port map resolves, and
 * a name that probes as in use is also opened to learn why. Finding no ports is not an error: the
 * listing still returns kExitOk.
 */
#include "cli_lists.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/json_writer.h"
#include "app/option_names.h"
#include "app/text_format.h"
#include "app/text_ids.h"
#include "balance/models.h"
#include "cli_options.h"
#include "cli_port.h"
#include "serial/param_names.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

void ModelJson(json::Writer& w, const BalanceModel& row) {
    const LineSettings& d = row.Defaults;
    w.BeginObject();
    w.Key("name").String(row.Name);
    w.Key("family").String(FamilyName(row.Family));
    w.Key("baud").Int(d.Baudrate);
    w.Key("databits").Int(d.Databits);
    w.Key("parity").String(OptionWord(ParityOptionNames(), d.Parity));
    w.Key("stopbits").String(OptionWord(StopbitsOptionNames(), d.Stopbits));
    w.Key("handshake").String(OptionWord(HandshakeOptionNames(), d.Handshake));
    w.Key("max_header_length").Int(row.MaxHeaderLength);
    w.EndObject();
}

// Columns line up by characters, also where a translation holds umlauts.
std::string Padded(const std::string& utf8, std::size_t width, bool right = false) {
    // The comparison guards an unsigned subtraction. With a width of 6, a text of 4 characters
    // gets 2 spaces, while one of 8 gets none and stays whole, pushing later columns right.
    const std::size_t characters = Width(utf8);
    const std::string fill(characters < width ? width - characters : 0, ' ');
    return right ? fill + utf8 : utf8 + fill;
}

// The values index the tables in StateKey and StateText, so a new state needs an entry at the same
// position in both.
enum class PortState { Free, InUse, NoPermission, Unusable, NotConnected };

// Probe cannot tell "held by another program" from "not allowed to open"; an open can.
PortState StateOf(const std::string& name, int probe, PortMap& ports) {
    if (probe == kProbeFree) {
        return PortState::Free;
    }
    // Missing names do not get this far, because PortRows handles them first.
    if (probe != kProbeInUse) {
        return PortState::Unusable;
    }
    CSerialPort port;
    // Set before Open, so that the open uses the same map as the probe.
    port.SetPortMap(&ports);
    port.Open(name, 0, 0);
    // Read before Close. Any result but PermissionDenied counts as in use, even an open that
    // succeeds because the holder has just let go.
    const bool denied = port.LastOpenFailure() == serialio::OpenFailure::PermissionDenied;
    port.Close();
    return denied ? PortState::NoPermission : PortState::InUse;
}

// Fixed words for the JSON output, independent of the language that StateText follows.
const char* StateKey(PortState state) {
    static const char* const kKeys[] = {"free", "in_use", "no_permission", "unusable",
                                        "not_connected"};
    return kKeys[static_cast<int>(state)];
}

std::string StateText(PortState state) {
    static const TextId kTexts[] = {kTextStateFree, kTextStateInUse, kTextStateNoPermission,
                                    kTextStateUnusable, kTextStateNotConnected};
    return GetTextUtf8(kTexts[static_cast<int>(state)]);
}

struct PortRow {
    std::string name;
    std::string device;
    std::string stablePath;
    std::string description;
    PortState state;
};

std::vector<PortRow> PortRows(PortMap& ports) {
    std::vector<PortRow> rows;
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string name = ComName(n);
        const int probe = CSerialPort::Probe(name, ports);
        const std::string device = ports.ResolvePortDevice(name);
        // A name that keeps meaning a device while it is unplugged is listed, so nobody takes
        // it for free; a name that means nothing is not.
        if (probe == kProbeMissing) {
            if (!device.empty()) {
                rows.push_back({name, device, StablePath(device), device, PortState::NotConnected});
            }
            continue;
        }
        rows.push_back({name, device, StablePath(device), ports.DescribePort(name),
                        StateOf(name, probe, ports)});
    }
    return rows;
}

void PortJson(json::Writer& w, const PortRow& row) {
    w.BeginObject();
    w.Key("name").String(row.name);
    w.Key("device").String(row.device);
    w.Key("stable_path").String(row.stablePath);
    w.Key("description").String(row.description);
    w.Key("state").String(StateKey(row.state));
    w.EndObject();
}

// An empty list still prints an array, so a script has JSON to parse either way.
template <typename Row, typename Write>
void PrintJsonArray(const std::vector<Row>& rows, Write write) {
    json::Writer w(2);
    w.BeginArray();
    for (const Row& row : rows) {
        write(w, row);
    }
    w.EndArray();
    std::printf("%s\n", w.Text().c_str());
}

}  // namespace

int ListModels(bool json) {
    std::vector<const BalanceModel*> rows;
    // The catalogue ends at the first row whose default baud rate is not above zero; a model
    // entered without one would hide itself and all rows after it.
    for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
        rows.push_back(row);
    }
    if (json) {
        PrintJsonArray(rows, [](json::Writer& w, const BalanceModel* row) { ModelJson(w, *row); });
        return kExitOk;
    }
    for (const BalanceModel* row : rows) {
        const LineSettings& d = row->Defaults;
        // The order must match what the kTextModelRow text expects. The baud rate is padded on the
        // left, so 9600 gets one space and lines up with 19200.
        const std::vector<std::string> args{Padded(row->Name, 6),
                                            Padded(FamilyName(row->Family), 9),
                                            Padded(std::to_string(d.Baudrate), 5, true),
                                            std::to_string(d.Databits),
                                            ParamText(kParamParity, d.Parity),
                                            ParamText(kParamStopbits, d.Stopbits),
                                            ParamText(kParamHandshake, d.Handshake),
                                            std::to_string(row->MaxHeaderLength)};
        std::printf("%s\n", FormatText(GetTextUtf8(kTextModelRow), args).c_str());
    }
    return kExitOk;
}

int ListPorts(bool json, bool quiet, PortMap& ports) {
    const std::vector<PortRow> rows = PortRows(ports);
    if (json) {
        PrintJsonArray(rows, PortJson);
        return kExitOk;
    }
    // Goes to standard error, which leaves standard output empty for a script.
    if (rows.empty() && !quiet) {
        std::fprintf(stderr, "%s\n", GetTextUtf8(kTextNoPortsListed).c_str());
    }
    for (const PortRow& row : rows) {
        // Only the table falls back to the device; the JSON keeps an empty description.
        const std::string description = row.description.empty() ? row.device : row.description;
        std::printf("%s %s %s\n", Padded(row.name, 6).c_str(),
                    Padded(StateText(row.state), 14).c_str(), description.c_str());
    }
    return kExitOk;
}

// Stops at the first name that does not probe as missing, so a busy or unusable port counts. An
// assigned but unplugged one does not, although PortRows lists it.
bool AnyPortExists(PortMap& ports) {
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        if (CSerialPort::Probe(ComName(n), ports) != kProbeMissing) {
            return true;
        }
    }
    return false;
}

}  // namespace ardevo::cli
