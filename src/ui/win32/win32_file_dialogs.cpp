#include "ui/win32/win32_file_dialogs.h"

#include <vector>

#include "app/win32/utf16.h"

#include <commdlg.h>

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

namespace {

// "Header sets (*.txt)" becomes the system's pair of strings: the description, then the
// pattern in its brackets, the list ending in two NULs.
std::wstring FilterPairs(const std::string& filter) {
    std::wstring wide = WideFromUtf8(filter);
    std::wstring pattern = L"*.*";
    const std::size_t open = wide.rfind(L'(');
    const std::size_t close = wide.rfind(L')');
    if (open != std::wstring::npos && close != std::wstring::npos && close > open) {
        pattern = wide.substr(open + 1, close - open - 1);
    }
    return wide + L'\0' + pattern + L'\0' + L'\0';
}

// The system's open (or, with `save`, save) dialog. Its library brings the shell and the
// printing system with it, so it is loaded at the first use rather than at every start.
bool ShowFileDialog(OPENFILENAMEW& dialog, bool save) {
    using Show = BOOL(WINAPI*)(OPENFILENAMEW*);
    HMODULE library = LoadLibraryW(L"comdlg32.dll");
    const auto show = library != nullptr
                          ? reinterpret_cast<Show>(reinterpret_cast<void*>(GetProcAddress(
                                library, save ? "GetSaveFileNameW" : "GetOpenFileNameW")))
                          : nullptr;
    return show != nullptr && show(&dialog) != FALSE;
}

}  // namespace

std::string Win32FileDialogs::Ask(const FileRequest& request) {
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring suggested = WideFromUtf8(request.fileName);
    std::copy(suggested.begin(), suggested.end(), file.begin());
    const std::wstring filter = FilterPairs(request.filter);
    const std::wstring folder = WideFromUtf8(request.folder);
    const std::wstring suffix = WideFromUtf8(request.suffix);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_owner ? m_owner() : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    const std::wstring title = WideFromUtf8(request.title);
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // Nothing here opens a file read-only, so the box that offers it is left out.
    dialog.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                   (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return ShowFileDialog(dialog, request.save) ? Utf8FromWide(file.data()) : std::string();
}

}  // namespace ardevo::ui::win32
