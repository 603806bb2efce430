// The registry profile: what lands in the registry, what comes back, and what a value of the
// wrong type reads as. Every case works under its own key below HKCU and removes it again.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "check.h"
#include "profile_contract.h"
#include "settings/registry/registry_profile.h"
#include "settings/settings.h"

namespace {

using ardevo::win32::WideFromUtf8;

// A value as it stands in the registry: its type and its bytes.
struct RawValue {
    // No type and no bytes stand for a missing value. A stored empty text differs from it: that is
    // REG_SZ with the two bytes of its terminator.
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    // Compares the type and each byte, so a missing terminator or a different integer width makes
    // two values unequal.
    bool operator==(const RawValue&) const = default;
};

// Names the type and the size but not the bytes: the text COM7 prints as "type 1 with 10 bytes".
std::ostream& operator<<(std::ostream& out, const RawValue& value) {
    out << "type " << value.type << " with " << value.data.size() << " bytes";
    return out;
}

// The bytes a REG_SZ should have, the terminator included: COM7 gives (4 + 1) * 2 = 10 bytes, an
// empty text 2. A character outside the basic plane counts as two wchar_t.
RawValue Text(const std::wstring& text) {
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    return {REG_SZ, std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t))};
}

// The bytes are taken in memory order, low byte first on Windows: 1200 is 0x04B0 and gives B0 04
// 00 00.
RawValue Dword(DWORD value) {
    const auto* p = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, std::vector<BYTE>(p, p + sizeof value)};
}

// A key of its own below HKCU\Software\ZOLM for one case, and the same below HKLM for the
// machine's presets; both removed when the case ends.
class ScratchKey {
public:
    // The process id keeps two runs at the same time out of each other's keys. Removing first
    // clears what an earlier run with the same id may have left when it ended before its
    // destructor; nothing is created here, so a case starts without any key.
    explicit ScratchKey(const std::string& what)
        : m_name("ardevo-check-" + what + "-" + std::to_string(GetCurrentProcessId())),
          m_path("Software\\ZOLM\\" + m_name) {
        Remove();
    }
    ~ScratchKey() { Remove(); }
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }

    void Remove() {
        // Deletes the key with all its sections under both roots. The results are ignored because
        // a key that is not there is the usual case, as in the constructor or for a case that
        // stores no presets.
        RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(m_path).c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, WideFromUtf8(m_path).c_str());
    }

    // Writes a raw value as another program (or a hand edit) might have left it.
    void Put(const std::string& section, const std::string& entry, DWORD type, const void* data,
             DWORD size, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        // Creates the section and any missing parent keys, or opens the section when it is there.
        // `size` goes to the registry as given, which lets a case store a text without its
        // terminator or a DWORD that is too short.
        RegCreateKeyExW(root, WideFromUtf8(m_path + "\\" + section).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, WideFromUtf8(entry).c_str(), 0, type, static_cast<const BYTE*>(data),
                       size);
        RegCloseKey(key);
    }

    // The raw value; false when it is not there.
    bool Get(const std::string& section, const std::string& entry, RawValue& value,
             HKEY root = HKEY_CURRENT_USER) const {
        HKEY key = nullptr;
        // A missing section ends here; a missing entry in an existing section is found by the
        // query below. Both come back as false.
        if (RegOpenKeyExW(root, WideFromUtf8(m_path + "\\" + section).c_str(), 0, KEY_QUERY_VALUE,
                          &key) != ERROR_SUCCESS) {
            return false;
        }
        DWORD size = 0;
        // Asked without a buffer, the registry gives only the type and the byte count. The buffer
        // is then made that large and the second query fills it, so a value of any length comes
        // back whole.
        LONG result = RegQueryValueExW(key, WideFromUtf8(entry).c_str(), nullptr, &value.type,
                                       nullptr, &size);
        value.data.assign(size, 0);
        if (result == ERROR_SUCCESS) {
            result = RegQueryValueExW(key, WideFromUtf8(entry).c_str(), nullptr, &value.type,
                                      value.data.data(), &size);
        }
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    // The raw value, or no type and no bytes when it is not there.
    RawValue Stored(const std::string& section, const std::string& entry,
                    HKEY root = HKEY_CURRENT_USER) const {
        RawValue value;
        // A failed Get may have touched `value`, so a fresh one is returned to keep "missing"
        // equal to a default RawValue.
        if (!Get(section, entry, value, root)) {
            return {};
        }
        return value;
    }

private:
    // Must stay declared before m_path: members are initialised in this order, and the path is
    // built from the name.
    std::string m_name;
    std::string m_path;
};

// A value written through the profile, and how it must stand in the registry.
template <typename Value>
struct StoreRow {
    const char* name;
    Value value;
    RawValue stored;
};

// Write and Read are overloaded on the value's type, so that CheckStored can be one template for
// texts and integers and still reach the profile's separate methods.
bool Write(ardevo::RegistryProfile& profile, const char* section, const char* entry,
           const std::string& value) {
    return profile.WriteProfileString(section, entry, value);
}

bool Write(ardevo::RegistryProfile& profile, const char* section, const char* entry,
           std::int32_t value) {
    return profile.WriteProfileInt(section, entry, value);
}

std::string Read(ardevo::RegistryProfile& profile, const char* section, const char* entry,
                 const std::string& fallback) {
    return profile.GetProfileString(section, entry, fallback);
}

std::int32_t Read(ardevo::RegistryProfile& profile, const char* section, const char* entry,
                  std::int32_t fallback) {
    return profile.GetProfileInt(section, entry, fallback);
}

// Each row's value, written to one entry, reads back as written and stands in the registry as
// the row says; `fallback` is a value no row writes.
template <typename Value>
void CheckStored(const char* section, const char* entry, const Value& fallback,
                 const std::vector<StoreRow<Value>>& rows) {
    // Declared before the profile and so destroyed after it: the keys go away when the profile
    // object is already gone.
    ScratchKey scratch(entry);
    ardevo::RegistryProfile profile(scratch.Name());
    // The rows share one entry, so each write must replace the value before it entirely; the empty
    // text, for one, follows "MYD 5".
    for (const StoreRow<Value>& row : rows) {
        ROW(row.name);
        EXPECT(Write(profile, section, entry, row.value));
        // A value that did not arrive would read as `fallback`, which is why no row may use it.
        // The raw look below is needed as well, since a wrong encoding used by both write and read
        // would still come back as written.
        EXPECT_EQ(Read(profile, section, entry, fallback), row.value);
        EXPECT_EQ(scratch.Stored(section, entry), row.stored);
    }
}

}  // namespace

CHECK_CASE("registry: the application name picks the key under Software\\ZOLM") {
    ScratchKey scratch("name");
    ardevo::RegistryProfile profile(scratch.Name());
    // The constructor takes only the last part of the path; the profile itself puts Software\ZOLM
    // in front.
    EXPECT_EQ(profile.KeyPath(), scratch.Path());
    EXPECT(profile.WriteProfileString("COMSettings", "COMPort", "COM7"));
    EXPECT_EQ(scratch.Stored("COMSettings", "COMPort"), Text(L"COM7"));
}

CHECK_CASE("registry: the profile contract that every backend keeps") {
    const auto rows = ardevo::test::ProfileContractRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ROW(rows[i].name.c_str());
        // The index gives each row a key of its own, so no row reads what another one wrote.
        ScratchKey scratch("contract-" + std::to_string(i));
        ardevo::RegistryProfile writer(scratch.Name());
        rows[i].write(writer);
        // What the next profile object sees is what reached the registry.
        ardevo::RegistryProfile reader(scratch.Name());
        // Typed selects the result expected of a store that keeps a value's type, as the registry
        // does with REG_SZ and REG_DWORD.
        EXPECT_EQ(rows[i].read(reader), rows[i].Expected(ardevo::test::StoreKind::Typed));
    }
}

CHECK_CASE("registry: a missing entry, section or key reads as the default") {
    ScratchKey scratch("missing");
    ardevo::RegistryProfile profile(scratch.Name());
    ROW("no key at all");
    EXPECT_EQ(profile.GetProfileString("Balance", "BalanceModel", "none"), std::string("none"));
    EXPECT_EQ(profile.GetProfileInt("Balance", "MaxHeaderLength", 24), 24);
    // The first write creates the key and the Balance section; from here on only the entry or the
    // other section is missing.
    profile.WriteProfileInt("Balance", "MaxHeaderLength", 30);
    ROW("section there, entry missing");
    EXPECT_EQ(profile.GetProfileString("Balance", "BalanceModel", ""), std::string());
    EXPECT_EQ(profile.GetProfileInt("Balance", "Other", -5), -5);
    ROW("entry in another section");
    // The same entry name holds 30 under Balance, so a result of 30 would mean that the section
    // was ignored.
    EXPECT_EQ(profile.GetProfileInt("COMSettings", "MaxHeaderLength", 24), 24);
}

CHECK_CASE("registry: texts come back as written, stored as UTF-16 REG_SZ") {
    // The value type is given explicitly because the literal "default" would otherwise be deduced
    // as a char array. Profile texts are UTF-8, stored ones UTF-16: the row outside the ANSI code
    // pages takes six wchar_t, the last character being a surrogate pair, and 14 bytes with the
    // terminator. The German literal is split before its "e", which would otherwise count as a hex
    // digit of the escape.
    CheckStored<std::string>(
        "Balance", "BalanceModel", "default",
        {
            {"plain ASCII", "MYD 5", Text(L"MYD 5")},
            {"empty text", "", Text(L"")},
            {"German letters",
             "Gr\xC3\xB6\xC3\x9F"
             "e \xC3\x84rger",
             Text(L"Gr\u00F6\u00DFe \u00C4rger")},
            {"outside any ANSI code page", "\xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80",
             Text(L"\u20AC \u65E5 \U0001F600")},
            {"backslashes and quotes", "C:\\a \"b\"", Text(L"C:\\a \"b\"")},
            {"long text", std::string(5000, 'x'), Text(std::wstring(5000, L'x'))},
        });
}

CHECK_CASE("registry: integers are REG_DWORD, negatives as two's complement") {
    // A negative number is stored as 2^32 plus the number: -1000 becomes 0x100000000 - 0x3E8 =
    // 0xFFFFFC18. The two limits show that no bit is lost or clamped on the way.
    CheckStored<std::int32_t>("COMSettings", "Parity", 77,
                              {
                                  {"zero", 0, Dword(0)},
                                  {"baud rate", 1200, Dword(1200)},
                                  {"minus one", -1, Dword(0xFFFFFFFFu)},
                                  {"unknown parity", -1000, Dword(0xFFFFFC18u)},
                                  {"largest", INT32_MAX, Dword(0x7FFFFFFFu)},
                                  {"smallest", INT32_MIN, Dword(0x80000000u)},
                              });
}

CHECK_CASE("registry: a DWORD written by hand above 2^31 reads as its two's complement") {
    ScratchKey scratch("int");
    ardevo::RegistryProfile profile(scratch.Name());
    // All 32 bits set, which is -1 as a signed number. The default of 1200 would show if the value
    // were refused as out of range.
    const DWORD big = 4294967295u;
    scratch.Put("COMSettings", "Baudrate", REG_DWORD, &big, sizeof big);
    EXPECT_EQ(profile.GetProfileInt("COMSettings", "Baudrate", 1200), -1);
}

CHECK_CASE("registry: a value of the wrong type reads as the default") {
    ScratchKey scratch("type");
    ardevo::RegistryProfile profile(scratch.Name());
    const std::wstring text = L"1200";
    const DWORD dword = 9600;
    const unsigned long long qword = 9600;
    // The bytes of 9600 (0x2580), low byte first. Only the type is wrong, so a reader that looked
    // at the size alone would return 9600.
    const BYTE binary[4] = {0x80, 0x25, 0, 0};
    const std::wstring expand = L"%TEMP%";
    // Sizes are in bytes: four digits and the terminator make 10, and the six characters of %TEMP%
    // with theirs make 14 below.
    scratch.Put("S", "text", REG_SZ, text.c_str(), 10);
    scratch.Put("S", "dword", REG_DWORD, &dword, sizeof dword);
    scratch.Put("S", "qword", REG_QWORD, &qword, sizeof qword);
    scratch.Put("S", "binary", REG_BINARY, binary, sizeof binary);
    scratch.Put("S", "expand", REG_EXPAND_SZ, expand.c_str(), 14);
    // Here the type is right and the length wrong: two of the four bytes, so checking the type
    // alone is not enough.
    scratch.Put("S", "short dword", REG_DWORD, &dword, 2);
    struct Row {
        const char* name;
        const char* value;
        bool asInteger;  // else read as text
    };
    // The defaults used below, 24 and COM1, are stored nowhere in this key, so getting one of them
    // back means the value was refused.
    const Row rows[] = {
        {"number stored as text, read as integer", "text", true},
        {"integer read as text", "dword", false},
        {"64-bit integer read as integer", "qword", true},
        {"four binary bytes read as integer", "binary", true},
        {"expandable text read as text", "expand", false},
        {"DWORD of two bytes read as integer", "short dword", true},
    };
    for (const Row& row : rows) {
        ROW(row.name);
        if (row.asInteger) {
            EXPECT_EQ(profile.GetProfileInt("S", row.value, 24), 24);
        } else {
            EXPECT_EQ(profile.GetProfileString("S", row.value, "COM1"), std::string("COM1"));
        }
    }
    // Shows that the section can be read at all; without this, the defaults above could also come
    // from a wrong key.
    ROW("the right type still reads");
    EXPECT_EQ(profile.GetProfileString("S", "text", "x"), std::string("1200"));
    EXPECT_EQ(profile.GetProfileInt("S", "dword", 24), 9600);
}

CHECK_CASE("registry: a text stored without its terminator, or with two, reads to the first") {
    ScratchKey scratch("term");
    ardevo::RegistryProfile profile(scratch.Name());
    // Arrays instead of string literals, because a literal would add the terminator that this case
    // leaves out.
    const wchar_t bare[] = {L'C', L'O', L'M', L'3'};
    const wchar_t twoTexts[] = {L'A', L'\0', L'B', L'\0'};
    const wchar_t odd[] = {L'C', L'O', L'M', L'4'};
    scratch.Put("S", "bare", REG_SZ, bare, sizeof bare);
    scratch.Put("S", "two", REG_SZ, twoTexts, sizeof twoTexts);
    // Seven bytes: C, O and M whole, then only the low byte of the 4.
    scratch.Put("S", "odd", REG_SZ, odd, sizeof odd - 1);
    ROW("no terminator");
    EXPECT_EQ(profile.GetProfileString("S", "bare", ""), std::string("COM3"));
    ROW("two texts");
    EXPECT_EQ(profile.GetProfileString("S", "two", ""), std::string("A"));
    ROW("odd byte count drops the half character");
    EXPECT_EQ(profile.GetProfileString("S", "odd", ""), std::string("COM"));
}

CHECK_CASE("registry: a write is there for the next profile object at once") {
    ScratchKey scratch("persist");
    {
        // The inner block ends this object's life before the second one is made, so the values can
        // reach the second only through the registry.
        ardevo::RegistryProfile first(scratch.Name());
        EXPECT(first.WriteProfileString("Locale", "Note",
                                        "Gr\xC3\xB6\xC3\x9F"
                                        "e"));
        EXPECT(first.WriteProfileInt("Locale", "LanguageID", 1031));
    }
    ardevo::RegistryProfile second(scratch.Name());
    EXPECT_EQ(second.GetProfileString("Locale", "Note", ""), std::string("Gr\xC3\xB6\xC3\x9F"
                                                                         "e"));
    EXPECT_EQ(second.GetProfileInt("Locale", "LanguageID", 0), 1031);
}

CHECK_CASE("registry: first start of the settings store writes every entry but the model") {
    ScratchKey scratch("settings");
    ardevo::RegistryProfile profile(scratch.Name());
    CSettings settings(profile);
    // On an empty key, loading yields the defaults and also stores them, which the checks on the
    // raw values below rely on.
    settings.Load();
    EXPECT_EQ(settings.GetPort(), std::string("COM1"));
    EXPECT_EQ(settings.GetBaudrate(), 1200);
    EXPECT_EQ(settings.GetMaxHeaderLength(), 24);
    for (const char* entry : {"Baudrate", "Databits", "Parity", "Stopbits", "Handshake"}) {
        ROW(entry);
        // Only the type is compared here; the values were checked through the getters for some of
        // the entries.
        EXPECT_EQ(scratch.Stored("COMSettings", entry).type, static_cast<DWORD>(REG_DWORD));
    }
    ROW("port and length");
    EXPECT_EQ(scratch.Stored("COMSettings", "COMPort").type, static_cast<DWORD>(REG_SZ));
    RawValue value;
    EXPECT(scratch.Get("Balance", "MaxHeaderLength", value));
    // With no model stored, a later start can still tell that none was chosen.
    EXPECT(!scratch.Get("Balance", "BalanceModel", value));

    ROW("a stored negative parity survives the write-back");
    // Replaces the parity stored by the first load. The second store must read -1 and leave it so;
    // the final read has 0 as its default, so a lost entry would not pass for -1.
    profile.WriteProfileInt("COMSettings", "Parity", -1);
    CSettings again(profile);
    again.Load();
    EXPECT_EQ(again.GetParity(), -1);
    EXPECT_EQ(profile.GetProfileInt("COMSettings", "Parity", 0), -1);
}

CHECK_CASE("registry: the machine's presets fill in what the user has not stored") {
    ScratchKey scratch("machine");
    const DWORD german = 1031;
    // Only the bytes of Text are used, terminator included, because Put takes the type and the
    // bytes apart.
    const std::vector<BYTE> model = Text(L"MYD").data;
    const std::vector<BYTE> wrong = Text(L"9600").data;
    // The presets go below HKEY_LOCAL_MACHINE, which an ordinary user may not write to, so this
    // case needs a process with administrator rights.
    scratch.Put("Locale", "LanguageID", REG_DWORD, &german, sizeof german, HKEY_LOCAL_MACHINE);
    scratch.Put("Balance", "BalanceModel", REG_SZ, model.data(), static_cast<DWORD>(model.size()),
                HKEY_LOCAL_MACHINE);
    const DWORD machineBaud = 2400;
    scratch.Put("COMSettings", "Baudrate", REG_DWORD, &machineBaud, sizeof machineBaud,
                HKEY_LOCAL_MACHINE);
    const DWORD userBaud = 9600;
    scratch.Put("COMSettings", "Baudrate", REG_DWORD, &userBaud, sizeof userBaud);
    // A text where a number belongs: the user stored something, which reads as the default.
    scratch.Put("COMSettings", "Databits", REG_SZ, wrong.data(), static_cast<DWORD>(wrong.size()));
    const DWORD machineBits = 7;
    scratch.Put("COMSettings", "Databits", REG_DWORD, &machineBits, sizeof machineBits,
                HKEY_LOCAL_MACHINE);
    // AtKey takes the whole path below the root, where the constructor takes just the
    // application's name.
    auto profile = ardevo::RegistryProfile::AtKey(scratch.Path());
    ROW("nothing of the user's: the machine's");
    EXPECT_EQ(profile->GetProfileInt("Locale", "LanguageID", -1), 1031);
    EXPECT_EQ(profile->GetProfileString("Balance", "BalanceModel", ""), std::string("MYD"));
    ROW("the user's own value wins");
    // The user's 9600, the machine's 2400 and the default 0 all differ, so the result tells which
    // source was used.
    EXPECT_EQ(profile->GetProfileInt("COMSettings", "Baudrate", 0), 9600);
    ROW("the user's value of the wrong type: the default, not the machine's");
    // A 7 would mean that an unusable user value lets the machine's preset through. The preset
    // counts only when the user's entry is missing, not when it is of the wrong type.
    EXPECT_EQ(profile->GetProfileInt("COMSettings", "Databits", 0), 0);
    ROW("neither: the default");
    EXPECT_EQ(profile->GetProfileInt("COMSettings", "Parity", 42), 42);
    ROW("a write goes to the user's key, the machine's stays");
    EXPECT(profile->WriteProfileInt("Locale", "LanguageID", 1033));
    EXPECT_EQ(profile->GetProfileInt("Locale", "LanguageID", -1), 1033);
    // Looks at the machine's key directly, since through the profile the user's 1033 now hides it.
    EXPECT_EQ(scratch.Stored("Locale", "LanguageID", HKEY_LOCAL_MACHINE), Dword(1031));
}
