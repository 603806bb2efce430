// The machine's policy on Windows: values under HKEY_LOCAL_MACHINE\Software\Policies\ZOLM\ardevo,
// one key a section, as Group Policy puts them there from the ADMX templates. The key is
// fixed, whatever the program's file is named.

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/policy.h"

namespace ardevo::audit {

namespace {

constexpr const wchar_t* kPolicyKey = L"Software\\Policies\\ZOLM\\ardevo\\";

struct Wanted {
    const wchar_t* section;
    const wchar_t* value;
    const char* key;
};

const Wanted kWanted[] = {
    {L"Audit", L"Required", "Audit.Required"},
    {L"Audit", L"Directory", "Audit.Directory"},
    {L"Audit", L"RequireReason", "Audit.RequireReason"},
    {L"Audit", L"SystemLog", "Audit.SystemLog"},
    {L"Writes", L"Verify", "Writes.Verify"},
};

// The value as text: a REG_DWORD as its number, a REG_SZ as it is; none when absent.
bool ReadValue(const Wanted& w, std::string& out, std::string& problem) {
    const std::wstring key = std::wstring(kPolicyKey) + w.section;
    DWORD type = 0;
    DWORD size = 0;
    LONG r = RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), w.value,
                          RRF_RT_REG_DWORD | RRF_RT_REG_SZ, &type, nullptr, &size);
    if (r == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD number = 0;
    void* into = type == REG_DWORD ? static_cast<void*>(&number) : text.data();
    r = RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), w.value, RRF_RT_REG_DWORD | RRF_RT_REG_SZ,
                     &type, into, &size);
    if (r != ERROR_SUCCESS) {
        problem = "cannot read HKLM\\" + win32::Utf8FromWide(key) + "\\" +
                  win32::Utf8FromWide(std::wstring(w.value)) + ": error " + std::to_string(r);
        return false;
    }
    if (type == REG_DWORD) {
        out = std::to_string(number);
    } else {
        text.resize(wcsnlen(text.c_str(), text.size()));
        out = win32::Utf8FromWide(text);
    }
    return true;
}

}  // namespace

PolicyValues ReadMachinePolicy() {
    PolicyValues found;
    found.origin = "HKLM\\Software\\Policies\\ZOLM\\ardevo";
    for (const Wanted& w : kWanted) {
        std::string value;
        if (ReadValue(w, value, found.problem)) {
            found.values[w.key] = value;
        }
    }
    return found;
}

}  // namespace ardevo::audit
