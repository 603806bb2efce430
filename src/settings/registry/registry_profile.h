#pragma once
// The Windows profile: HKEY_CURRENT_USER\Software\ZOLM\<application name>, one key per section,
// with the same key below HKEY_LOCAL_MACHINE for what the user has not stored (machine presets);
// texts as REG_SZ (UTF-8 in the core, UTF-16 in the registry), integers as REG_DWORD.

#include <memory>
#include <string>

#include "settings/profile.h"

namespace ardevo {

class RegistryProfile : public Profile {
public:
    // The per-user profile of the application under the maker's key "ZOLM".
    explicit RegistryProfile(const std::string& applicationName);
    // A profile kept under another key below HKEY_CURRENT_USER (tests, tools).
    static std::unique_ptr<RegistryProfile> AtKey(const std::string& keyPath);

    std::optional<Value> ReadValue(const std::string& section, const std::string& entry) override;
    bool WriteValue(const std::string& section, const std::string& entry,
                    const Value& value) override;

    // The key below HKEY_CURRENT_USER, e.g. "Software\ZOLM\Ardevo".
    std::string KeyPath() const { return m_keyPath; }

private:
    struct AtKeyTag {};
    RegistryProfile(AtKeyTag, std::string keyPath);

    std::string m_keyPath;
};

}  // namespace ardevo
