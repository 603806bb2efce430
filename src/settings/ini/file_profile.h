#pragma once
// The Linux profile: the INI-style file at $XDG_CONFIG_HOME/ZOLM/<application name>.conf in the
// format of QSettings, which older versions kept it with and may still be writing beside this
// one. Read once per process; each write re-reads the file under QSettings' lock, applies only
// itself and replaces the file atomically.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "settings/ini/ini_file.h"
#include "settings/profile.h"

namespace ardevo {

class FileProfile : public Profile {
public:
    // How long a write waits for another writer's lock before it fails.
    static constexpr std::chrono::milliseconds kDefaultLockWait{3000};

    // The per-user profile of the application under the maker's key "ZOLM": written to the
    // user's file, read from it and then from the maker's and the system's files, as QSettings
    // reads them.
    explicit FileProfile(const std::string& applicationName);
    // A profile kept in the given file alone (tests, tools).
    static std::unique_ptr<FileProfile> AtPath(
        const std::string& filePath, std::chrono::milliseconds lockWait = kDefaultLockWait);

    std::optional<Value> ReadValue(const std::string& section, const std::string& entry) override;
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override;
    bool HoldsOnlyText() const override { return true; }

    std::string FilePath() const { return m_files.front(); }

private:
    FileProfile(std::vector<std::string> files, std::chrono::milliseconds lockWait);
    const settings::ini::Value* Find(const std::u16string& key);
    const settings::ini::Entries& Loaded(std::size_t file);
    bool Store(const std::u16string& key, const std::string& text);

    std::vector<std::string> m_files;
    std::vector<std::optional<settings::ini::Entries>> m_loaded;
    // The user's file as last read or written: while it is unchanged, what is held is its
    // content, as QSettings holds it (a key it wrote and would read back as another stays itself).
    struct Stamp {
        long long size = -1, seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& path);
    Stamp m_stamp;
    std::chrono::milliseconds m_lockWait;
    std::mutex m_mutex;
};

}  // namespace ardevo
