// The yardstick for the window's start-up: a minimal Win32 dialog, built and linked like
// ardevo.exe (static runtime, the same manifest), from an in-memory template with a handful of
// controls in "MS Shell Dlg" 8 pt. It shows itself and waits until it is closed.
#include "app/win32/windows_api.h"

#include <commctrl.h>

#include "bare_dialog.h"

#include <cstdint>
#include <vector>

namespace {

// The dialog manager reads the template as one packed run of 16-bit units, so calls must come in
// the exact order of the DLGTEMPLATEEX fields; nothing is filled in afterwards.
class Template {
public:
    void Word(std::uint16_t w) { m_words.push_back(w); }
    // The low word goes first, as little-endian Windows reads a DWORD: 0x00010002 is stored as
    // 0x0002, 0x0001.
    void Dword(std::uint32_t d) {
        Word(static_cast<std::uint16_t>(d & 0xFFFF));
        Word(static_cast<std::uint16_t>(d >> 16));
    }
    void Text(const wchar_t* text) {
        for (; *text != L'\0'; ++text) {
            Word(static_cast<std::uint16_t>(*text));
        }
        Word(0);
    }
    void Item(std::uint16_t cls, DWORD style, short x, short y, short cx, short cy, int id,
              const wchar_t* text) {
        // Each control must start on a DWORD boundary. The header written in WinMain takes 39
        // words, so the first control gets one word of padding.
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
        Dword(0);
        Dword(0);
        Dword(WS_CHILD | WS_VISIBLE | style);
        for (short v : {x, y, cx, cy}) {
            Word(static_cast<std::uint16_t>(v));
        }
        Dword(static_cast<std::uint32_t>(id));
        // 0xFFFF says that a class atom follows instead of a class name.
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);
    }
    // The pointer holds only until the next word is appended, which may move the buffer.
    const void* Data() const { return m_words.data(); }

private:
    std::vector<std::uint16_t> m_words;
};

}  // namespace

int WINAPI WinMain(HINSTANCE module, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Template t;
    t.Word(1);
    t.Word(0xFFFF);
    t.Dword(0);
    t.Dword(0);
    t.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU |
            WS_VISIBLE);
    // This count must equal the number of Item calls below.
    t.Word(4);
    for (short v : {0, 0, 200, 80}) {
        t.Word(static_cast<std::uint16_t>(v));
    }
    t.Word(0);
    t.Word(0);
    t.Text(L"Minimal");
    // DS_SETFONT makes these font fields mandatory. The third word packs two bytes, italic (0) low
    // and the character set high.
    t.Word(8);
    t.Word(FW_NORMAL);
    t.Word(DEFAULT_CHARSET << 8);
    t.Text(L"MS Shell Dlg");
    t.Item(0x0082, SS_LEFT, 6, 8, 60, 8, -1, L"Name:");
    t.Item(0x0081, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 6, 120, 12, 100, L"");
    t.Item(0x0085, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 70, 24, 120, 80, 101, L"");
    t.Item(0x0080, WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 58, 50, 14, IDOK, L"OK");
    DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(t.Data()), nullptr,
                            &ardevo::bench::BareDialogProc, 0);
    return 0;
}
