// ardevo-cli: reads and programs the header lines of a balance from the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "cli_options.h"
#include "user_profile.h"

int main(int argc, char** argv) {
    using namespace ardevo::cli;
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto error = ParseArguments(args, options)) {
        std::fprintf(stderr, "ardevo-cli: %s\nTry ardevo-cli --help.\n", error->c_str());
        return kExitUsage;
    }
    if (options.command == Command::Help) {
        std::fputs(kHelpText, stdout);
        return kExitOk;
    }
    const auto profile = OpenUserProfile(options.profile);
    return Run(options, *profile);
}
