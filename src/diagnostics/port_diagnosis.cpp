#include "diagnostics/port_diagnosis.h"

#include "app/failures.h"
#include "app/text_format.h"
#include "balance/transfer.h"
#include "diagnostics/device_facts.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"

namespace ardevo {
namespace {

using diagnostics::DeviceFacts;
using serialio::OpenFailure;

// The device as the user configured it, with the real node after it when a symlink (a
// /dev/serial/by-id name) stands in between.
std::string DeviceLabel(const std::string& device, const DeviceFacts& facts) {
    if (facts.realPath.empty() || facts.realPath == device) {
        return device;
    }
    return device + " (" + facts.realPath + ")";
}

std::string Text(TextId id, const std::vector<std::string>& args) {
    return FormatText(GetTextUtf8(id), args);
}

std::string PermissionText(const std::string& comName, const std::string& label,
                           const DeviceFacts& facts) {
    // Membership of the root group would be no fix but a hole; such a node needs the admin.
    if (facts.group.empty() || facts.groupIsRoot) {
        return Text(kTextPermissionDeniedNoGroup, {comName, label});
    }
    return Text(kTextPermissionDenied, {comName, label, facts.group});
}

std::string List(TextId item, const std::vector<diagnostics::DeviceHolder>& processes) {
    std::string list;
    for (const auto& process : processes) {
        list +=
            (list.empty() ? "" : ", ") + Text(item, {process.program, std::to_string(process.pid)});
    }
    return list;
}

std::string HeldText(const std::string& comName, const std::string& label,
                     const DeviceFacts& facts) {
    if (!facts.holders.empty()) {
        return Text(kTextHeldBy, {comName, label, List(kTextHolder, facts.holders)});
    }
    if (!facts.suspects.empty()) {
        return Text(kTextHeldSuspects, {comName, label, List(kTextSuspect, facts.suspects)});
    }
    return Text(kTextHeldByUnknown, {comName, label});
}

// What the name means is no serial line at all; no second look at the device is needed.
std::optional<std::string> NoLineText(const std::string& comName, const std::string& device,
                                      OpenFailure failure) {
    if (device.empty()) {
        return std::nullopt;
    }
    const TextId id = failure == OpenFailure::Console ? kTextConsole : kTextNotSerial;
    return Text(id, {comName, device});
}

}  // namespace

std::optional<std::string> DiagnoseOpenFailure(PortMap& ports, const std::string& rawComName,
                                               OpenFailure failure) {
    const std::string comName = Echo(rawComName);
    if (failure == OpenFailure::NotATerminal || failure == OpenFailure::Console) {
        return NoLineText(comName, Echo(ports.ResolvePortDevice(rawComName)), failure);
    }
    if (failure != OpenFailure::NotFound && failure != OpenFailure::Held &&
        failure != OpenFailure::PermissionDenied) {
        return std::nullopt;
    }
    const std::string resolved = ports.ResolvePortDevice(rawComName);
    const std::string device = Echo(resolved);
    const auto facts = diagnostics::GatherDeviceFacts(resolved, failure == OpenFailure::Held);
    if (!facts) {
        return std::nullopt;
    }
    if (device.empty()) {
        return Text(kTextNoDevice, {comName});
    }
    // Also gone: a held node that went away between the open and this look. A node that
    // cannot even be looked at (a folder on the way without access) is no access, not gone.
    if (failure == OpenFailure::NotFound || (failure == OpenFailure::Held && !facts->exists)) {
        return Text(kTextDeviceGone, {comName, device});
    }
    const std::string label = DeviceLabel(device, *facts);
    if (failure == OpenFailure::PermissionDenied) {
        return PermissionText(comName, label, *facts);
    }
    return HeldText(comName, label, *facts);
}

std::string OpenFailureMessage(PortMap& ports, const CSerialPort& port,
                               const std::string& comName) {
    return DiagnoseOpenFailure(ports, comName, port.LastOpenFailure())
        .value_or(GetTextUtf8(kFailPortOpen));
}

std::string TransferFailureMessage(TextId id, const Transfer& transfer) {
    PortMap* ports = transfer.ports != nullptr ? transfer.ports : transfer.port.GetPortMap();
    if (id != kFailPortOpen || ports == nullptr) {
        return GetTextUtf8(id);
    }
    return OpenFailureMessage(*ports, transfer.port, transfer.portName);
}

std::string PortToolTip(PortMap& ports, const std::string& comName, int probeResult) {
    std::string tip = ports.DescribePort(comName);
    if (probeResult != kProbeInUse) {
        return tip;
    }
    // Probe folds "no access" into "in use"; the node's permissions tell the two apart.
    const auto facts = diagnostics::GatherDeviceFacts(ports.ResolvePortDevice(comName), false);
    const OpenFailure failure = facts && facts->exists && !facts->accessible
                                    ? OpenFailure::PermissionDenied
                                    : OpenFailure::Held;
    if (const auto reason = DiagnoseOpenFailure(ports, comName, failure)) {
        tip += (tip.empty() ? "" : "\n") + *reason;
    }
    return tip;
}

}  // namespace ardevo
