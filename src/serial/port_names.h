#pragma once
// The COM names "COM1".."COM100" that the user picks and the profile stores, and what they mean
// on this platform: which device a name opens and how it is described to a person.

#include <cstdint>
#include <string>

class Profile;

namespace ardevo {

inline constexpr int kFirstComNumber = 1;
inline constexpr int kLastComNumber = 100;

// The number of an exact COM name ("COM7" gives 7), or 0 for anything else: lowercase, leading
// zeros, signs, suffixes, paths and numbers outside 1..100 name no port.
int ParseComNumber(const std::string& name);
// "COM" followed by `number` in decimal.
std::string ComName(int number);

// The profile whose "Ports" section keeps the user's lasting assignments of names to devices.
// Set once at start by the window or the command line; none means no lasting assignments.
void SetPortProfile(Profile* profile);

// The device a COM name opens, or "" when the name is not exact or means no device.
std::string ResolvePortDevice(const std::string& comName);
// One line for a person (device path, product, serial number); "" for an unresolved name.
std::string DescribePort(const std::string& comName);

// Whether a device stands behind the name now. Looks without opening it, so it can be asked
// every few seconds without disturbing the device (opening a tty raises its modem lines).
bool PortPresent(const std::string& comName);

// What kind of device a name means, for the port list's open entries.
enum class PortDeviceKind { None, Usb, Uart, PseudoTerminal, Other };
struct PortDevice {
    PortDeviceKind kind = PortDeviceKind::None;
    std::string product;  // "FT232R", or empty
};
PortDevice DescribePortDevice(const std::string& comName);
inline constexpr std::uint32_t kTextUsbSerial = 3170;
inline constexpr std::uint32_t kTextSerialPort = 3171;
inline constexpr std::uint32_t kTextPseudoTerminal = 3172;
inline constexpr std::uint32_t kTextSerialDevice = 3173;
// The short text of a device in the current language: "USB serial (FT232R)"; "" for None.
std::string PortDeviceText(const PortDevice& device);

}  // namespace ardevo
