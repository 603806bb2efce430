#pragma once
// The Linux profile: an INI-style text file at $XDG_CONFIG_HOME/ZOLM/<application name>.conf,
// kept by QSettings, synced and checked after every write and replaced atomically.

#include <memory>
#include <string>

#include "settings/profile.h"

class QSettings;
class QString;

namespace ardevo {

class QtProfile : public Profile {
public:
    // The per-user profile of the application under the maker's key "ZOLM".
    explicit QtProfile(const std::string& applicationName);
    // A profile kept in the given file (tests, tools).
    static std::unique_ptr<QtProfile> AtPath(const std::string& filePath);
    ~QtProfile() override;

    std::optional<Value> ReadValue(const std::string& section, const std::string& entry) override;
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override;
    bool HoldsOnlyText() const override { return true; }

    std::string FilePath() const;

private:
    explicit QtProfile(std::unique_ptr<QSettings> settings);
    bool Store(const QString& key, const QString& text);
    bool Commit();

    std::unique_ptr<QSettings> m_settings;
};

}  // namespace ardevo
