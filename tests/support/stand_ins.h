#pragma once
// Everything outside the main window, replaced: the profile, the boxes, the language dialog,
// the about box, the end of the process and the ports. The window tests on Qt and the
// behaviour tests on the fake view share it.

#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/texts.h"
#include "recording_boxes.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"
#include "settings/memory_profile.h"
#include "ui/setup_dlg.h"

namespace ardevo::test {

// The file dialogs: each answers the next path of the queue (empty: the user cancelled) and
// keeps what it was asked.
struct RecordingFiles : ui::FileDialogs {
    std::deque<std::string> answers;
    std::vector<ui::FileRequest> requests;
    std::string Ask(const ui::FileRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) {
            return {};
        }
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A profile in memory whose writes can be made to fail, as a full disk or a read-only file
// makes them.
class FailingProfile : public MemoryProfile {
public:
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override {
        return !failWrites && MemoryProfile::WriteValue(section, entry, value);
    }
    bool failWrites = false;
};

struct StandIns {
    FailingProfile profile;
    RecordingBoxes boxes;
    std::set<std::string> ports{"COM1", "COM3"};
    std::deque<std::int32_t> languageChoices;  // what the language dialog answers, in turn
    int languageDialogRuns = 0;
    bool standInAbout = false;  // count the about box here instead of the front end showing it
    int aboutBoxes = 0;
    std::vector<int> exitStatuses;
    bool realPorts = false;           // probe and describe through the serial layer
    std::vector<std::string> probed;  // every name the window opened to probe, in order
    // With real ports, only the names ARDEVO_PORTS gives exist; the machine's own stay out.
    serialio::DevicePortMap namedPortsOnly{nullptr,
                                           [] { return std::vector<serialio::SerialDevice>{}; }};

    explicit StandIns(std::int32_t language = kLanguageEnglish) {
        if (language != 0) {
            profile.WriteProfileInt("Locale", "LanguageID", language);
        }
    }

    ui::SetupServices Services() {
        ui::SetupServices s;
        s.profile = &profile;
        s.boxes = &boxes;
        s.chooseLanguage = [this] {
            ++languageDialogRuns;
            if (languageChoices.empty()) {
                return 0;
            }
            const std::int32_t choice = languageChoices.front();
            languageChoices.pop_front();
            return choice;
        };
        if (standInAbout) {
            s.showAbout = [this] { ++aboutBoxes; };
        }
        s.exitProcess = [this](int status) { exitStatuses.push_back(status); };
        if (realPorts) {
            s.ports = &namedPortsOnly;
        } else {
            s.probePort = [this](const std::string& name) {
                probed.push_back(name);
                return ports.count(name) ? kProbeFree : kProbeMissing;
            };
            s.describePort = [](const std::string& name, int) { return "device of " + name; };
            s.portPresent = [this](const std::string& name) { return ports.count(name) != 0; };
            s.portDevice = [](const std::string& name) { return "adapter of " + name; };
        }
        s.files = &files;
        s.ownTrail = ownTrail ? *ownTrail : trail.Path();
        s.policy = [this] { return policy; };
        return s;
    }
    RecordingFiles files;
    // The window's writes go to a trail of the test's own, never the user's, under a policy
    // of the test's own, never the machine's.
    QTemporaryDir trailDir;
    audit::AuditTrail trail{trailDir.filePath("header-log.jsonl").toStdString()};
    audit::Policy policy;
    std::optional<std::string> ownTrail;  // where the user's own trail is; none: `trail`'s
};

// The texts of every box asked for, in order.
inline std::vector<std::string> BoxTexts(const RecordingBoxes& boxes) {
    std::vector<std::string> texts;
    for (const BoxRequest& r : boxes.requests) {
        texts.push_back(r.text);
    }
    return texts;
}

}  // namespace ardevo::test
