#pragma once
// The Linux profile: an INI-style text file at $XDG_CONFIG_HOME/ZOLM/<application name>.conf,
// kept by QSettings, synced and checked after every write and replaced atomically.

#include <memory>
#include <string>

#include "settings/profile.h"

class QSettings;
class QString;

class QtProfile : public Profile {
public:
    // The per-user profile of the application under the maker's key "ZOLM".
    explicit QtProfile(const std::string& applicationName);
    // A profile kept in the given file (tests, tools).
    static std::unique_ptr<QtProfile> AtPath(const std::string& filePath);
    ~QtProfile() override;

    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    std::int32_t GetProfileInt(const std::string& section, const std::string& entry,
                               std::int32_t defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry,
                         std::int32_t value) override;

    std::string FilePath() const;

private:
    explicit QtProfile(std::unique_ptr<QSettings> settings);
    bool Store(const QString& key, const QString& text);
    bool Commit();

    std::unique_ptr<QSettings> m_settings;
};

// Reads a profile integer the way the registry would hold a DWORD: the 32-bit two's complement
// of any whole number from -2^31 to 2^32-1; anything else is no integer.
bool ParseProfileInt(const std::string& text, std::int32_t& value);
