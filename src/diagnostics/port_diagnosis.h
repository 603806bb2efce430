#pragma once
// Tells a person why a COM port would not open (no access, held by another program, device
// gone), in the current language. Where nothing more can be said, callers show text 105.

#include <optional>
#include <string>

#include "app/text_ids.h"
#include "serial/platform.h"

class CSerialPort;

namespace ardevo {

class PortMap;
struct Transfer;

// The UTF-8 text for `failure` of opening `comName`, or nothing when this platform cannot add
// to text 105 (Windows, any other failure). Values from the settings are echoed cut short.
std::optional<std::string> DiagnoseOpenFailure(PortMap& ports, const std::string& comName,
                                               serialio::OpenFailure failure);

// What to show after `port` failed to open `comName`: the diagnosis, or text 105.
std::string OpenFailureMessage(PortMap& ports, const CSerialPort& port, const std::string& comName);

// The text for a TextId thrown by a transfer: kFailPortOpen becomes the diagnosis of the
// transfer's port, every other id its catalogue text.
std::string TransferFailureMessage(TextId id, const Transfer& transfer);

// The tooltip of one entry of the port list: DescribePort, and for a port that Probe found in
// use (kProbeInUse) the reason on a line of its own.
std::string PortToolTip(PortMap& ports, const std::string& comName, int probeResult);

}  // namespace ardevo
