#pragma once
// The machine's policy for header writes, set by its administrator where no user can change
// it: /etc/ardevo/policy.conf (root's, in the settings file's INI syntax) on Linux, the values
// under HKEY_LOCAL_MACHINE\Software\Policies\ZOLM\ardevo on Windows. Its place is fixed: a
// policy a user could move or edit would be none.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit_trail.h"

namespace ardevo {
class Profile;
}

namespace ardevo::audit {

// What the platform found: "Section.Key" -> the value as text, where they came from, and why
// the policy could not be taken as it stands ("" when it could).
struct PolicyValues {
    std::map<std::string, std::string, std::less<>> values;
    std::string origin;
    std::string problem;
};

// One value the program reads, as `--policy` prints it.
struct PolicyLine {
    std::string key;  // "Audit.Required"
    std::string value;
    std::string source;  // the file or key it came from, or "default"
};

struct Policy {
    bool auditRequired = false;  // [Audit] Required: the trail is written whatever Enabled says
    std::string directory;       // [Audit] Directory: every user's trail is there
    bool requireReason = false;  // [Audit] RequireReason: no write without a reason
    bool systemLog = false;      // [Audit] SystemLog: the system-log copy cannot be turned off
    bool writesVerify = false;   // [Writes] Verify: command-family writes are always read back
    std::string problem;         // why the strictest reading applies; "" when none does
    std::vector<PolicyLine> lines;
};

// The policy `found` amounts to. A value that is no 0 or 1, or a policy that could not be
// read, is reported in `problem`, and its strictest reading applies: a trail is required,
// nothing else changes.
Policy PolicyFrom(const PolicyValues& found);

// The policy file's values ("Section.Key"); false, with the line at fault, when the text is
// not INI as the settings file writes it.
bool ParsePolicyText(std::string_view text, std::map<std::string, std::string, std::less<>>& out,
                     std::string& why);

// What the platform's policy store holds (posix/policy_source.cpp, win32/policy_source.cpp).
PolicyValues ReadMachinePolicy();

// The policy of this machine.
inline Policy MachinePolicy() {
    return PolicyFrom(ReadMachinePolicy());
}

// The trail the policy's Directory names, or else this user's own.
std::string PolicyTrailPath(const Policy& policy);

// The trail a run writes, with the user's settings and the machine's policy together.
struct TrailChoice {
    std::string path;        // "" when the trail is off
    bool shared = false;     // in the policy's Directory: made 0660 there, never through a link
    bool required = false;   // a write that cannot be recorded is not made (exit status 9)
    bool overruled = false;  // the user's Enabled=0 was overruled: say so once
    bool systemLog = true;   // the copy for the system log
};
// `ownTrail` is where this user's trail is when the policy names no directory.
TrailChoice ChooseTrail(const Policy& policy, Profile& profile,
                        const std::string& ownTrail = DefaultTrailPath());

}  // namespace ardevo::audit
