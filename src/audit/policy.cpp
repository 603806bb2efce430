/*
 * Reads policy text into settings and decides from them where the trail goes. ParsePolicyText
 * flattens the text to "Section.Key" names, PolicyFrom looks up the known ones and notes each
 * value with its source, and ChooseTrail weighs the result against the user's profile. A flag that
 * is neither 0 nor 1, or a problem reported with the values, makes auditing required.
 */
#include "audit/policy.h"

#include "app/ascii.h"

#include "audit/audit_trail.h"
#include "settings/profile.h"

namespace ardevo::audit {

namespace {

struct Known {
    const char* key;
    bool flag;  // 0 or 1; else a text
    bool Policy::*field;
};

// Audit.Required must stay first: PolicyFrom rewrites lines[0] as its line, and a later bad flag
// can then raise auditRequired without this row setting it back.
const Known kKnown[] = {
    {"Audit.Required", true, &Policy::auditRequired},
    {"Audit.Directory", false, nullptr},
    {"Audit.RequireReason", true, &Policy::requireReason},
    {"Audit.SystemLog", true, &Policy::systemLog},
    {"Writes.Verify", true, &Policy::writesVerify},
};

// A line of a file written on Windows ends in CR as well.
std::string_view Trimmed(std::string_view s) {
    return ascii::Trim(s, " \t\r");
}

void Strictest(Policy& p, const std::string& why) {
    p.problem = why;
    p.auditRequired = true;
}

}  // namespace

// "[Audit]" followed by "Required = 1" gives "Audit.Required" the value "1". A repeated key keeps
// its last value, and on failure `out` still holds what came before the bad line.
bool ParsePolicyText(std::string_view text, std::map<std::string, std::string, std::less<>>& out,
                     std::string& why) {
    std::string section;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // Without a line feed, end + 1 would wrap to 0, remove nothing and loop for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(Trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || section.empty() ||
            Trimmed(line.substr(0, eq)).empty()) {
            why = "line " + std::to_string(number) + " is no [Section] and no Key=value";
            return false;
        }
        out[section + "." + std::string(Trimmed(line.substr(0, eq)))] =
            std::string(Trimmed(line.substr(eq + 1)));
    }
    return true;
}

Policy PolicyFrom(const PolicyValues& found) {
    Policy p;
    for (const Known& k : kKnown) {
        const auto it = found.values.find(k.key);
        PolicyLine line{k.key, k.flag ? "0" : "", "default"};
        if (it != found.values.end()) {
            line.value = it->second;
            line.source = found.origin;
            if (!k.flag) {
                p.directory = it->second;
            } else if (it->second == "0" || it->second == "1") {
                p.*k.field = it->second == "1";
            } else {
                // The flag's own field keeps its default here; only auditRequired is raised.
                Strictest(p, std::string(k.key) + " is \"" + it->second + "\", not 0 or 1");
            }
        }
        p.lines.push_back(line);
    }
    if (!found.problem.empty()) {
        Strictest(p, found.problem);
    }
    // Done after the loop, when every problem is known, so that the listed value agrees with
    // auditRequired.
    if (!p.problem.empty()) {
        p.lines[0].value = "1";
        p.lines[0].source = "strictest reading: " + p.problem;
    }
    return p;
}

std::string PolicyTrailPath(const Policy& policy) {
    if (policy.directory.empty()) {
        return DefaultTrailPath();
    }
    return TrailPathIn(policy.directory);
}

TrailChoice ChooseTrail(const Policy& policy, Profile& profile, const std::string& ownTrail) {
    TrailChoice c;
    const bool userOn = profile.GetProfileInt(kSectionAudit, "Enabled", 1) != 0;
    // Naming a directory makes the trail required even where Audit.Required is 0.
    c.required = policy.auditRequired || !policy.directory.empty();
    c.overruled = !userOn && c.required;
    if (!policy.directory.empty()) {
        c.path = PolicyTrailPath(policy);
        c.shared = true;
    } else if (userOn || c.required) {
        // If the user turned the trail off and nothing requires it, path stays empty, which turns
        // the file off.
        c.path = ownTrail;
    }
    // The policy can force the system log on but not off; the profile's default is on.
    c.systemLog = policy.systemLog || profile.GetProfileInt(kSectionAudit, "SystemLog", 1) != 0;
    return c;
}

}  // namespace ardevo::audit
