#include "settings/registry/registry_profile.h"

#include "app/win32/windows_api.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/win32/utf16.h"

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

namespace ardevo {

namespace {

// Closes the key when the function that opened it returns.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::wstring SectionPath(const std::string& keyPath, const std::string& section) {
    return WideFromUtf8(keyPath + "\\" + section);
}

bool OpenForReading(HKEY root, const std::string& keyPath, const std::string& section, Key& key) {
    return RegOpenKeyExW(root, SectionPath(keyPath, section).c_str(), 0, KEY_QUERY_VALUE,
                         key.Out()) == ERROR_SUCCESS;
}

bool OpenForWriting(const std::string& keyPath, const std::string& section, Key& key) {
    return RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(keyPath, section).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.Out(),
                           nullptr) == ERROR_SUCCESS;
}

// The raw value and its type; false when it is missing or cannot be read.
bool QueryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data) {
    // The value may grow between asking for its size and reading it; ask again then.
    for (;;) {
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            return false;
        }
        data.assign(size, 0);
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (result == ERROR_SUCCESS) {
            data.resize(size);
            return true;
        }
        if (result != ERROR_MORE_DATA) {
            return false;
        }
    }
}

// A REG_SZ need not end with its terminator, and may carry more than one; the text ends at
// the first.
std::string TextOf(const std::vector<BYTE>& data) {
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    const auto end = text.find(L'\0');
    if (end != std::wstring::npos) {
        text.resize(end);
    }
    return Utf8FromWide(text);
}

// A text is a REG_SZ, an integer a REG_DWORD of four bytes; any other value is none of them.
// `found` tells whether there is a value at all, of whatever type.
std::optional<Profile::Value> ReadFrom(HKEY root, const std::string& keyPath,
                                       const std::string& section, const std::string& entry,
                                       bool& found) {
    Key key;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    found = OpenForReading(root, keyPath, section, key) &&
            QueryValue(key.Get(), WideFromUtf8(entry), type, data);
    if (!found) {
        return std::nullopt;
    }
    if (type == REG_SZ) {
        return Profile::Value{TextOf(data)};
    }
    if (type != REG_DWORD || data.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof(value));
    return Profile::Value{static_cast<std::int32_t>(value)};
}

}  // namespace

RegistryProfile::RegistryProfile(const std::string& applicationName)
    : m_keyPath("Software\\ZOLM\\" + applicationName) {}

RegistryProfile::RegistryProfile(AtKeyTag, std::string keyPath) : m_keyPath(std::move(keyPath)) {}

std::unique_ptr<RegistryProfile> RegistryProfile::AtKey(const std::string& keyPath) {
    return std::unique_ptr<RegistryProfile>(new RegistryProfile(AtKeyTag{}, keyPath));
}

// What the user has not stored comes from the same key below HKEY_LOCAL_MACHINE, where an
// administrator presets it for every user of the machine. A value the user stored wins, also
// one of the wrong type (which reads as the default).
std::optional<Profile::Value> RegistryProfile::ReadValue(const std::string& section,
                                                         const std::string& entry) {
    bool found = false;
    auto value = ReadFrom(HKEY_CURRENT_USER, m_keyPath, section, entry, found);
    if (found) {
        return value;
    }
    return ReadFrom(HKEY_LOCAL_MACHINE, m_keyPath, section, entry, found);
}

// A negative number is kept as its 32-bit two's complement, as a DWORD holds it.
bool RegistryProfile::WriteValue(const std::string& section, const std::string& entry,
                                 const Value& value) {
    Key key;
    if (!OpenForWriting(m_keyPath, section, key)) {
        return false;
    }
    const std::wstring name = WideFromUtf8(entry);
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::wstring wide = WideFromUtf8(*text);
        const auto bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(wide.c_str()), bytes) == ERROR_SUCCESS;
    }
    const auto dword =
        static_cast<DWORD>(static_cast<std::uint32_t>(std::get<std::int32_t>(value)));
    return RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dword), sizeof(dword)) == ERROR_SUCCESS;
}

}  // namespace ardevo
