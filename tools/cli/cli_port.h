#pragma once
// What --port takes on this platform, and what the platform knows about a port beyond its name.
// One source per platform: cli_port_posix.cpp, cli_port_win32.cpp.

#include <string>

#include "app/texts.h"

namespace ardevo::cli {

// Whether `given` names a port: an exact COM name, on Linux also a device path, which then
// stands under a COM name for this run only. Fills the COM name the core opens.
bool PortForThisRun(const std::string& given, std::string& comName);

// The text that says what --port takes, with %1 for what was given.
TextId PortHintText();

// The stable path of a device (Linux: /dev/serial/by-id/...), or "" where there is none.
std::string StablePath(const std::string& device);

}  // namespace ardevo::cli
