#include "app/text_ids.h"
#include "cli_port.h"
#include "serial/port_names.h"

namespace ardevo::cli {

bool PortForThisRun(const std::string& given, OneRunPortMap&, std::string& comName) {
    if (ParseComNumber(given) == 0)
        return false;
    comName = given;
    return true;
}

TextId PortHintText() {
    return kTextNoComName;
}

// Windows keeps a port under its COM name; no other name lasts longer.
std::string StablePath(const std::string&) {
    return "";
}

}  // namespace ardevo::cli
