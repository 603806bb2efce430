#pragma once
// --list-models and --list-ports, for a person or, with --json, as a JSON array.

#include "serial/port_map.h"

namespace ardevo::cli {

int ListModels(bool json);
// Quiet, an empty list goes without a word.
int ListPorts(bool json, bool quiet, PortMap& ports);

// Whether any COM name from COM1 to COM100 stands for a device that is there.
bool AnyPortExists(PortMap& ports);

}  // namespace ardevo::cli
