#pragma once
// The serial devices present on this machine, as automatic COM assignment needs them: ports with
// real hardware behind them, not virtual consoles and not the 8250 driver's phantom ttyS ports.

#include <string>
#include <vector>

namespace ardevo::serialio {

struct SerialDevice {
    std::string node;        // /dev/ttyUSB0
    std::string stablePath;  // /dev/serial/by-id/... where one exists, else empty
    std::string product;     // "FT232R USB UART", or empty
    std::string serial;      // the adapter's serial number, or empty
};

// Every device present, sorted by node name with numbers in numeric order (ttyS2 < ttyS10).
// libudev where the build has it, /sys/class/tty otherwise or when udev cannot start.
std::vector<SerialDevice> ListSerialDevices();
std::vector<SerialDevice> ListSerialDevicesFromSysfs();

// Shared by both listings. TtysWithDevice: the names in /sys/class/tty that have a device
// behind them (virtual terminals, the console and ptmx have none).
std::vector<std::string> TtysWithDevice();
std::string StablePathFor(const std::string& node);
void SortByNode(std::vector<SerialDevice>& devices);
std::string Canonical(const std::string& path);

}  // namespace ardevo::serialio
