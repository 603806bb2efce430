#include <cstdio>

#include "cli.h"
#include "serial/port_release.h"
#include "settings/user_profile.h"

namespace ardevo::cli {

int Main(const std::vector<std::string>& args) {
    Options options;
    if (const auto error = ParseArguments(args, options)) {
        std::fprintf(stderr, "ardevo-cli: %s\nTry ardevo-cli --help.\n", error->c_str());
        return kExitUsage;
    }
    if (options.command == Command::Help) {
        std::fputs(kHelpText, stdout);
        return kExitOk;
    }
    // Ctrl-C or a kill in the middle of a transfer must not leave the port held or changed.
    const ardevo::PortReleaseGuard releasePorts;
    const auto profile = ardevo::OpenUserProfile(options.profile);
    return Run(options, *profile);
}

}  // namespace ardevo::cli
