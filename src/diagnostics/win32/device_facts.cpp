#include "diagnostics/device_facts.h"

namespace ardevo::diagnostics {

// Windows gives no owner group and no list of handles to an unprivileged program; the plain
// open message says all there is to say.
std::optional<DeviceFacts> GatherDeviceFacts(const std::string&, bool) {
    return std::nullopt;
}

}  // namespace ardevo::diagnostics
