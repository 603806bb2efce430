/*
 * Reads a built program's resources and compares its version block with ardevo::ProgramVersion.
 * ExpectVersionResource loads the block into one buffer, in which both the fixed numbers and the
 * texts are looked up. ResourceImage works apart from that, on a module handle it keeps until its
 * end.
 */
#include "version_resource.h"

#include "app/win32/windows_api.h"

#include <cstdio>
#include <vector>

#include "app/version.h"
#include "check.h"

namespace {

// The pointer received points into the buffer, so the text is copied out. The length counts the
// closing zero: 6 for "1.2.3", of which 5 are kept. A missing name gives an empty text.
std::wstring StringValue(std::vector<char>& version, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ||
        text == nullptr) {
        return {};
    }
    return std::wstring(text, length > 0 ? length - 1 : 0);
}

}  // namespace

void ExpectVersionResource(const std::wstring& exe) {
    unsigned major = 0, minor = 0, patch = 0;
    char rest = 0;
    ROW(std::string("the project's version ") + ardevo::ProgramVersion());
    // The trailing %c catches anything after the third number: "1.2.3" converts 3 fields, "1.2.3x"
    // converts 4 and fails.
    EXPECT(std::sscanf(ardevo::ProgramVersion(), "%u.%u.%u%c", &major, &minor, &patch, &rest) == 3);
    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ROW("the fixed versions");
    EXPECT(!version.empty() &&
           GetFileVersionInfoW(exe.c_str(), 0, version.size(), version.data()) &&
           VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // fixed stays null when a step above failed, and the checks below would read through it.
    if (fixed == nullptr) {
        return;
    }
    // Each half packs two 16-bit fields: 1.2.3 gives 0x00010002 here and 0x00030000 below.
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD{major << 16 | minor});
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD{patch << 16});
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD{major << 16 | minor});
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD{patch << 16});
    ROW("the texts");
    const std::string product = ardevo::ProgramVersion();
    const std::string file = product + ".0";
    EXPECT(StringValue(version, L"FileVersion") == std::wstring(file.begin(), file.end()));
    EXPECT(StringValue(version, L"ProductVersion") == std::wstring(product.begin(), product.end()));
    EXPECT(StringValue(version, L"CompanyName") == L"ZOLM");
}

ResourceImage::ResourceImage(const std::wstring& exe)
    : m_module(LoadLibraryExW(exe.c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    EXPECT(m_module != nullptr);
}

ResourceImage::~ResourceImage() {
    if (m_module != nullptr) {
        FreeLibrary(m_module);
    }
}

std::string ResourceImage::Manifest() const {
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const char* bytes = found != nullptr
                            ? static_cast<const char*>(LockResource(LoadResource(m_module, found)))
                            : nullptr;
    // Resource bytes carry no closing zero, so the length has to come from SizeofResource.
    return bytes != nullptr ? std::string(bytes, SizeofResource(m_module, found)) : std::string();
}
