// The message table of the window's program, as Event Viewer reads it: every event id the
// programs write to the Application log has a message in English and German, and the message
// shows the event's one string, the trail entry. Run as ardevo_event_messages_check.exe
// exe=PATH with the ardevo.exe to look into (scripts/test-windows gives the installed one).
#include <string>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/system_log.h"
#include "check.h"

namespace {

// The message `id` in `language` with `text` as its insertion string, as the event log's
// viewer formats it; empty when the module has none.
std::wstring Formatted(HMODULE module, DWORD id, WORD language, const std::wstring& text) {
    const DWORD_PTR strings[] = {reinterpret_cast<DWORD_PTR>(text.c_str())};
    wchar_t* out = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   module, id, MAKELANGID(language, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&out), 0,
                                   reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(strings)));
    std::wstring message = n ? std::wstring(out, n) : std::wstring();
    LocalFree(out);
    return message;
}

CHECK_CASE("event messages: every event id shows its entry, in English and German") {
    const std::wstring exe = ardevo::win32::WideFromUtf8(check::Option("exe"));
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    EXPECT(module != nullptr);
    if (!module) {
        return;
    }
    const std::wstring entry = L"{\"port\":\"COM3\",\"seq\":7,\"event\":\"write-done\"}";
    struct Row {
        unsigned id;
        WORD language;
        const wchar_t* begins;
    };
    const Row rows[] = {
        {ardevo::audit::kEventIdBegun, LANG_ENGLISH, L"A header write to a balance has begun."},
        {ardevo::audit::kEventIdDone, LANG_ENGLISH, L"A header write to a balance has succeeded."},
        {ardevo::audit::kEventIdFailed, LANG_ENGLISH, L"A header write to a balance has failed,"},
        {ardevo::audit::kEventIdBegun, LANG_GERMAN,
         L"Das Schreiben der Kopfzeilen einer Waage hat begonnen."},
        {ardevo::audit::kEventIdDone, LANG_GERMAN,
         L"Das Schreiben der Kopfzeilen einer Waage ist gelungen."},
        {ardevo::audit::kEventIdFailed, LANG_GERMAN,
         L"Das Schreiben der Kopfzeilen einer Waage ist fehlgeschlagen, oder die Waage hält"},
    };
    for (const Row& row : rows) {
        ROW(std::to_string(row.id) + (row.language == LANG_GERMAN ? " de" : " en"));
        const std::wstring message = Formatted(module, row.id, row.language, entry);
        EXPECT_EQ(ardevo::win32::Utf8FromWide(message.substr(0, wcslen(row.begins))),
                  ardevo::win32::Utf8FromWide(row.begins));
        EXPECT(message.find(entry) != std::wstring::npos);
    }
    FreeLibrary(module);
}

}  // namespace
