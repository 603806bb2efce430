/*
 * Carries one command line from its arguments to an exit status. Version answers before the
 * profile is opened; complaints and help open it first, because UseLanguage needs it. What remains
 * goes to Run, with the port guard alive until Run returns.
 */
#include <cstdio>

#include "app/text_ids.h"
#include "app/version.h"
#include "cli.h"
#include "serial/port_release.h"
#include "settings/user_profile.h"

namespace ardevo::cli {

int Main(const std::vector<std::string>& args) {
    Options options;
    const std::optional<Problem> problem = ParseArguments(args, options);
    if (options.command == Command::Version && !problem) {
        std::printf("ardevo-cli %s\n", ProgramVersion());
        return kExitOk;
    }
    const auto profile = ardevo::OpenUserProfile(options.profile);
    if (problem) {
        UseLanguage(LanguageArgument(args), *profile);
        std::fprintf(stderr, "ardevo-cli: %s\n%s\n", problem->Text().c_str(),
                     GetTextUtf8(kTextTryHelp).c_str());
        return kExitUsage;
    }
    if (options.command == Command::Help) {
        // ParseArguments stops at --help, so a --lang behind it is not in `options`;
        // LanguageArgument still finds it.
        UseLanguage(LanguageArgument(args), *profile);
        std::fputs(HelpText().c_str(), stdout);
        return kExitOk;
    }
    // Ctrl-C or a kill in the middle of a transfer must not leave the port held or changed.
    const ardevo::PortReleaseGuard releasePorts;
    return Run(options, *profile);
}

}  // namespace ardevo::cli
