// Works the real ardevo.exe under Wine (or on Windows) the way a person would, but by window
// messages and control ids only: the first start's language dialog, the controls where their
// dialog units put them, the port and model lists with the defaults question, Read and Write
// against the virtual balance on COM3, the reason the machine's policy may ask for, the typing
// limit, the groups' enabling, a language switch, the about box and the end of the window. One
// run of the program goes through the cases in order; each case starts where the one before
// left it.
//
// Options: exe=<path of ardevo.exe> [screenshot=<path of a .bmp>] [trace=<a file to log to; the
// window logs into a file of its name in a folder "Łódź Müller" the driver makes beside it>]
// [host-ports=visible when the prefix cannot hide the host's serial devices, so COM3 is not the
// only port]

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/texts.h"
#include "app/win32/utf16.h"

#include <commctrl.h>

#include "balance/models.h"
#include "check.h"
#include "remote.h"
#include "serial/param_names.h"
#include "ui/dialog_templates.h"
#include "ui/history_dlg.h"
#include "ui/reason_dlg.h"
#include "ui/setup_dlg.h"
#include "ui/window_texts.h"
#include "version_resource.h"

namespace {

using namespace driver;

// The five header edits in line order. Their ids leave gaps, so code goes through this array:
// index i here belongs to line i of the text arrays in FillHeader and HeaderShows.
constexpr int kHeaderEdits[5] = {1014, 1016, 1020, 1022, 1027};
const std::wstring kMainCaption = L"ZOLM PLQ-07";
const std::wstring kLanguageCaption = L"Select Language";

// The one run that most cases share. The case that presses the German flag fills both fields, and
// the case that closes the window releases the program but leaves main as it was. Cases outside
// that span start a Program of their own and do not touch this one.
struct Session {
    std::unique_ptr<Program> program;
    HWND main = nullptr;
};
Session g_session;

std::wstring Exe() {
    return Wide(check::Option("exe"));
}

HWND Main() {
    return g_session.main;
}

// Expected texts come from the catalogue by id, so the cases check which text a control shows and
// in which language, not how it is worded.
std::string Catalogue(TextId id, std::int32_t language) {
    return ardevo::GetTextUtf8(id, language);
}

// The current-language name of a line-parameter code, as the lists show it.
std::string NameOf(std::int32_t kind, std::int32_t code, std::int32_t language) {
    // The table ends at a row whose code is kParamEndCode. Kind and code must both match, so a
    // parity code is not mistaken for a handshake code of the same number.
    for (const ::ParamName* row = g_paramNames; row->code != ardevo::kParamEndCode; ++row) {
        if (row->kind == kind && row->code == code) {
            return Catalogue(row->textId, language);
        }
    }
    // A code the table does not hold gives the catalogue's "no translation" text instead of an
    // empty string, so it does not compare equal to a list with nothing selected.
    return ardevo::kNoTrans;
}

// The program's settings as the registry holds them; -1 for a missing value.
long StoredInt(const wchar_t* section, const wchar_t* entry, HKEY root = HKEY_CURRENT_USER) {
    const std::wstring key = std::wstring(L"Software\\ZOLM\\ardevo\\") + section;
    DWORD value = 0;
    DWORD size = sizeof value;
    // RRF_RT_REG_DWORD refuses a value of another type, which therefore reads as -1 just like a
    // missing one. A stored 0xFFFFFFFF would also come back as -1, because long has 32 bits on
    // Windows.
    if (RegGetValueW(root, key.c_str(), entry, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return -1;
    }
    return static_cast<long>(value);
}

void StoreText(const wchar_t* section, const wchar_t* entry, const std::string& text) {
    const std::wstring key = std::wstring(L"Software\\ZOLM\\ardevo\\") + section;
    const std::wstring value = Wide(text);
    // RegSetKeyValueW creates the key when it is not there, so this works before the program has
    // ever run. The size is in bytes and counts the terminating null: "COM9" is 4 characters, so
    // (4 + 1) * 2 = 10 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), entry, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::string StoredText(const wchar_t* section, const wchar_t* entry) {
    const std::wstring key = std::wstring(L"Software\\ZOLM\\ardevo\\") + section;
    // Room for 255 characters and the terminator. A longer value makes RegGetValueW fail, and the
    // caller then gets the same empty string as for a missing value.
    wchar_t value[256] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), entry, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    return ardevo::win32::Utf8FromWide(std::wstring(value));
}

bool Enabled(int id) {
    // An id the window does not have also reads as not enabled, because IsWindowEnabled answers
    // FALSE for a null handle.
    return IsWindowEnabled(GetDlgItem(Main(), id)) != FALSE;
}

// The box the program shows next, captioned with the program's name as a person reads it.
Box NextBox(DWORD ms = 10000) {
    // On a timeout the returned box has a null window. Cases use that both ways: with the long
    // default wait for a box that must come, and with a short one to show that none follows.
    return WaitForBox(*g_session.program, L"Ardevo", ms);
}

// The controls of the system's file dialogs, by the ids its template gives them.
constexpr int kFileTypeList = 0x470;   // cmb1
constexpr int kReadOnlyBox = 0x410;    // chx1, "Open as read-only"
constexpr int kFileNameCombo = 0x47C;  // cmb13, the name field of the explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // edt1, the plain name field of the old style

bool ShowsReadOnlyBox(HWND fileDialog) {
    HWND box = GetDlgItem(fileDialog, kReadOnlyBox);
    // The template's control can exist and be hidden, so being found is not enough: only a visible
    // box counts as offered.
    return box != nullptr && IsWindowVisible(box) != FALSE;
}

// Picks the MYD and takes its defaults, as the later cases expect the window.
void BackToMyd() {
    // This relies on the program asking its question even when MYD is the model already shown.
    Pick(Main(), 1000, "MYD");
    const Box question = NextBox();
    Answer(question, IDYES);
    EXPECT(WaitGone(question.window));
    // The box closing does not yet mean the choice has been stored. Polling the registry lets the
    // next step start from a settled state.
    EXPECT(WaitUntil([] { return StoredText(L"Balance", L"BalanceModel") == "MYD"; }));
}

// Guard for the cases that use the shared window. When the window never came up, each such case
// records a failure and returns at once instead of sending messages to a null handle.
bool Started() {
    if (Main() == nullptr) {
        check::Fail("the main window did not come up in an earlier case", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The dialog font as the dialog manager makes it from the template. The font a control
// reports (WM_GETFONT) is a handle of the program's process, which a DC of this process
// cannot select: measured in the DC's default font instead, a text seems wider than it is.
HFONT CreateDialogFont(HDC dc) {
    // A negative height asks CreateFontW for the height of the characters, without the internal
    // leading that a positive one includes. For example, 8 points at 96 dots per inch give
    // -MulDiv(8, 96, 72) = -11.
    const int height =
        -MulDiv(ardevo::ui::MainDialogTemplate().pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                       L"MS Shell Dlg");
}

// The width a control's text takes in the dialog font, measured here, apart from the
// program's own judgement; "&" marks a mnemonic as the control draws it.
int DrawnWidth(HWND control, const std::string& text) {
    // Measures line by line and returns the widest line in pixels. The font is created for this
    // call and freed at its end, so the caller owns nothing.
    HDC dc = GetDC(control);
    HFONT font = CreateDialogFont(dc);
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT(font != nullptr && old != nullptr);
    int widest = 0;
    const std::wstring wide = Wide(text);
    std::size_t start = 0;
    // The condition is <= so that empty text still gets one pass and a trailing line break ends in
    // an empty line. For "ab\ncd", of size 5, the passes cover 0 to 2 and 3 to 5, then start
    // becomes 6 and the loop ends.
    while (start <= wide.size()) {
        // find returns npos when no line break is left, and min turns that into the end of the
        // text.
        const std::size_t end = std::min(wide.find(L'\n', start), wide.size());
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, wide.c_str() + start, static_cast<int>(end - start), &r,
                  DT_CALCRECT | DT_SINGLELINE);
        widest = std::max(widest, static_cast<int>(r.right));
        start = end + 1;
    }
    // A font must not be deleted while it is selected into a DC, so the old one goes back first.
    // The DC is released last because both steps before it depend on it.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(control, dc);
    return widest;
}

// Every text of the visible window either fits its control's client area or shows whole in
// one of the control's tooltips.
void ExpectTextsFitOrShowWhole() {
    // Only the first tooltip control is read, as the tooltip case expects the window to own
    // exactly one. With none, the tool list is empty and any text that is too wide fails.
    const std::vector<HWND> tips = ToolTipsOf(*g_session.program, Main());
    const std::vector<Tool> tools =
        tips.empty() ? std::vector<Tool>{} : ToolTipTools(*g_session.program, tips[0]);
    for (int id : {1001, 1003, 1004, 1026, 1005, 1006, 1007, 1002, 1013, 1018,
                   1024, 4,    1042, 1000, 1008, 1009, 1025, 1010, 1011, 1012}) {
        HWND control = GetDlgItem(Main(), id);
        wchar_t name[32] = {};
        GetClassNameW(control, name, 32);
        // The class name decides where the text comes from: a list is judged by its selected
        // entry, anything else by its own caption without the mnemonic marker.
        const bool list = std::wstring(name) == L"ComboBox";
        const std::string text =
            list ? ListSelection(control) : ardevo::ui::WithoutMnemonic(ItemText(Main(), id));
        RECT client{};
        GetClientRect(control, &client);
        // A list's arrow takes a scroll bar's width from its box.
        const int room = client.right - (list ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        // Nothing to cut off, and the check on the measure below would fail, since empty text has
        // width 0.
        if (text.empty()) {
            continue;
        }
        const int width = DrawnWidth(control, text);
        // The measure itself: a text twice over is wider than once.
        EXPECT(width > 0 && DrawnWidth(control, text + text) > width);
        if (width <= room) {
            continue;
        }
        ROW(std::to_string(id) + " \"" + text + "\" is wider than its box");
        bool whole = false;
        for (const Tool& tool : tools) {
            // The tooltip may say more than the control, so it is enough that it contains the
            // control's text. The match is by tool window, so the same words in another control's
            // tooltip do not count.
            whole = whole || (tool.window == control && tool.text.find(text) != std::string::npos);
        }
        EXPECT(whole);
    }
}

}  // namespace

// Needs a user without a stored language, or the dialog does not come up. It runs its own Program,
// which ends with the case, and leaves the language unset so that the next case meets the first
// start again.
CHECK_CASE("first start: closing the language dialog ends the program, no window shown") {
    Program program(Exe());
    EXPECT(program.Started());
    HWND language = WaitForDialog(program, kLanguageCaption);
    EXPECT(language != nullptr);
    if (language == nullptr) {
        return;
    }
    // These ids belong to the language dialog, where 1007 and 1008 are the flag buttons. In the
    // main window the same numbers are a label and the port list. BM_GETIMAGE gives the bitmap's
    // handle, or zero when the button has none.
    EXPECT(SendMessageW(GetDlgItem(language, 1007), BM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
    EXPECT(SendMessageW(GetDlgItem(language, 1008), BM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
    // What a screen reader says for each flag.
    EXPECT_EQ(ItemText(language, 1007), std::string("Deutsch"));
    EXPECT_EQ(ItemText(language, 1008), std::string("English"));
    PostMessageW(language, WM_CLOSE, 0, 0);
    bool mainSeen = false;
    // The main window is looked for on every poll and a sighting is remembered, because a window
    // shown only briefly would be gone by the time the process has ended. The result is not needed
    // here: WaitForExit below reports a program that does not end.
    WaitUntil([&] {
        mainSeen = mainSeen || WaitForDialog(program, kMainCaption, 0) != nullptr;
        return !program.Running();
    });
    EXPECT_EQ(program.WaitForExit(5000), 0L);
    EXPECT(!mainSeen);
    // No choice was made, so nothing may be stored.
    EXPECT_EQ(StoredInt(L"Locale", L"LanguageID"), -1L);
}

CHECK_CASE("first start: the German flag stores 1031 and the window opens in German") {
    // The port of an adapter used before, absent now: the window must not show another.
    StoreText(L"COMSettings", L"COMPort", "COM9");
    // From here on the program stays in g_session and the following cases share it. The port above
    // is stored before this line so that the program finds it when it starts.
    g_session.program = std::make_unique<Program>(Exe());
    HWND language = WaitForDialog(*g_session.program, kLanguageCaption);
    EXPECT(language != nullptr);
    if (language == nullptr) {
        return;
    }
    Click(language, 1007);
    g_session.main = WaitForDialog(*g_session.program, kMainCaption);
    EXPECT(Main() != nullptr);
    if (!Started()) {
        return;
    }
    EXPECT_EQ(StoredInt(L"Locale", L"LanguageID"), 1031L);
    // Pairs of control id and catalogue text id.
    const struct {
        int control;
        TextId text;
    } rows[] = {{1002, 102}, {1001, 103}, {1003, 200}, {1004, 201}, {1026, 202}, {1005, 203},
                {1006, 204}, {1007, 205}, {1013, 206}, {1018, 207}, {1024, 208}, {1030, 118}};
    for (const auto& row : rows) {
        ROW(std::to_string(row.control));
        // A label carries its mnemonic's marker, which the screen does not show.
        EXPECT_EQ(ardevo::ui::WithoutMnemonic(ItemText(Main(), row.control)),
                  Catalogue(row.text, ardevo::kLanguageGerman));
    }
    ROW("language button, fixed in the template");
    for (const ardevo::ui::ControlTemplate& t : ardevo::ui::MainDialogTemplate().controls) {
        // This button's caption does not come from the catalogue, so it is compared with the
        // template's own text and not with a translation.
        if (t.id == 4) {
            EXPECT_EQ(ItemText(Main(), 4), std::string(t.text));
        }
    }
}

namespace {

// Dialog base units of the dialog font, measured the way the platform measures them: a
// quarter of the average width of the Latin letters, an eighth of the character height.
struct BaseUnits {
    int x = 0, y = 0;
};

BaseUnits DialogFontUnits(HWND dialog) {
    HDC dc = GetDC(dialog);
    HFONT font = CreateDialogFont(dc);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    const wchar_t* alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, alphabet, 52, &letters);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(dialog, dc);
    // cx spans 52 letters, so cx / 26 is twice the average width, and adding 1 before halving
    // rounds to the nearest pixel. A cx of 312 gives (12 + 1) / 2 = 6, and 338, an average of 6.5,
    // gives (13 + 1) / 2 = 7.
    return {(letters.cx / 26 + 1) / 2, static_cast<int>(metrics.tmHeight)};
}

}  // namespace

CHECK_CASE("layout: every control stands where its dialog units put it") {
    if (!Started()) {
        return;
    }
    const BaseUnits units = DialogFontUnits(Main());
    EXPECT(units.x > 0 && units.y > 0);
    // The children in creation order are the template's controls in template order.
    std::vector<HWND> children;
    for (HWND c = GetWindow(Main(), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        children.push_back(c);
    }
    const auto& controls = ardevo::ui::MainDialogTemplate().controls;
    EXPECT_EQ(children.size(), controls.size());
    // Bounded by both counts: a mismatch has been reported just above, and the controls that do
    // pair up are still compared without reading past either end.
    for (std::size_t i = 0; i < controls.size() && i < children.size(); ++i) {
        const ardevo::ui::ControlTemplate& t = controls[i];
        ROW("control " + std::to_string(t.id) + " (#" + std::to_string(i + 1) + ")");
        EXPECT_EQ(static_cast<int>(GetDlgCtrlID(children[i])), t.id);
        const RECT r = RectInParent(children[i]);
        // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
        // base height, and MulDiv rounds to the nearest pixel. Size and position are rounded
        // apart: with a base width of 6, x = 7 and cx = 7 each give 11, so the right edge is 22
        // although 14 units alone would give 21.
        EXPECT_EQ(r.left, MulDiv(t.x, units.x, 4));
        EXPECT_EQ(r.top, MulDiv(t.y, units.y, 8));
        EXPECT_EQ(r.right - r.left, MulDiv(t.cx, units.x, 4));
        // The height of a closed drop-down list follows from its font, not from the template, so
        // it is left out and the open height is checked instead.
        if (t.kind != ardevo::ui::ControlKind::DropDownList) {
            EXPECT_EQ(r.bottom - r.top, MulDiv(t.cy, units.y, 8));
        } else {
            // The template gives the open list's height, which the list rounds down to
            // whole entries.
            RECT open{};
            SendMessageW(children[i], CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
            const long openHeight = open.bottom - open.top;
            const long templateHeight = MulDiv(t.cy, units.y, 8);
            // The rounding depends on the height of an entry, hence a range: a template height of
            // 100 pixels accepts an open list of 75 to 100.
            EXPECT(openHeight <= templateHeight && openHeight >= templateHeight * 3 / 4);
        }
    }
}

CHECK_CASE("layout: the window is cut above the label-printer group, centred, with its logo") {
    if (!Started()) {
        return;
    }
    ROW("the window ends where the label-printer group begins");
    RECT window{};
    RECT group{};
    RECT progress{};
    GetWindowRect(Main(), &window);
    GetWindowRect(GetDlgItem(Main(), 1030), &group);
    GetWindowRect(GetDlgItem(Main(), 1041), &progress);
    // Both rectangles are in screen coordinates, so they compare directly. The group and what lies
    // under it still exist as children, but outside the window's visible part.
    EXPECT_EQ(window.bottom, group.top);
    EXPECT(progress.bottom <= window.bottom);
    ROW("caption and frame");
    EXPECT_EQ(Text(Main()), std::string("ZOLM PLQ-07"));
    const LONG style = GetWindowLongW(Main(), GWL_STYLE);
    EXPECT((style & WS_SYSMENU) != 0);
    EXPECT((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0);
    EXPECT((GetWindowLongW(Main(), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
    ROW("centred on the screen");
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Halving whole pixels can lose one, so a difference of 1 is allowed: on a screen 1920 wide
    // the middle may lie anywhere from 959 to 961. Only the horizontal position is compared.
    EXPECT(std::abs((window.left + window.right) / 2 - screenWidth / 2) <= 1);
    ROW("the logo shows a picture, laid onto the face colour");
    HWND picture = GetWindow(GetDlgItem(Main(), 1023), GW_HWNDNEXT);  // next in template order
    EXPECT(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
    RECT logo{};
    GetWindowRect(picture, &logo);
    HDC screen = GetDC(nullptr);
    // The picture's corner is the logo's transparent ground.
    const COLORREF corner = GetPixel(screen, logo.left + 1, logo.top + 1);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(corner, GetSysColor(COLOR_BTNFACE));
}

CHECK_CASE("resources: the manifest, icon 128 and the bitmaps") {
    const std::wstring exe = Exe();
    const ResourceImage image(exe);
    HMODULE module = image.Module();
    if (module == nullptr) {
        return;
    }
    ROW("manifest");
    const std::string manifest = image.Manifest();
    EXPECT(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") !=
           std::string::npos);
    EXPECT(manifest.find("<dpiAwareness") != std::string::npos &&
           manifest.find("PerMonitorV2") != std::string::npos);
    ROW("icon 128 at 16 and 32 pixels");
    for (int size : {16, 32}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
        ICONINFO info{};
        BITMAP colour{};
        // The order matters: each call needs what the one before it delivered, and && stops at the
        // first that fails.
        EXPECT(icon != nullptr && GetIconInfo(icon, &info) &&
               GetObjectW(info.hbmColor, sizeof colour, &colour) && colour.bmWidth == size);
        if (icon != nullptr) {
            // GetIconInfo hands out copies of the two bitmaps, which the caller must delete apart
            // from the icon. If it failed, both handles are still null from the initialisation,
            // and deleting them does nothing.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
    }
    ROW("bitmaps 130, 131, 132");
    for (int bitmap : {130, 131, 132}) {
        // Type 2 is RT_BITMAP, written through the wide macro to suit FindResourceW.
        EXPECT(FindResourceW(module, MAKEINTRESOURCEW(bitmap), MAKEINTRESOURCEW(2)) != nullptr);
    }
}

CHECK_CASE("resources: file and product version MAJOR.MINOR.PATCH.0 of the project's") {
    ExpectVersionResource(Exe());
}

CHECK_CASE("ports: only the virtual balance on COM3 is listed") {
    if (!Started()) {
        return;
    }
    // With the host's devices visible the list depends on the machine, so its exact contents
    // cannot be expected.
    if (check::Option("host-ports") == "visible") {
        check::Skip("the host's own serial devices are COM ports in this prefix");
        return;
    }
    const std::vector<std::string> ports = ListEntries(GetDlgItem(Main(), 1008));
    // One port that is present and one that is only remembered: COM9 was stored before the start,
    // and the list carries it as an extra entry so that the selection can show it.
    EXPECT_EQ(ports.size(), std::size_t{2});
    EXPECT(ports.size() == 2 && ports[0] == "COM3" && ports[1] == "COM9");
    ROW("the stored COM9 is shown as itself, though absent");
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1008)), std::string("COM9"));
}

CHECK_CASE("tooltips: each list and both buttons carry their text in the language") {
    if (!Started()) {
        return;
    }
    const std::vector<HWND> tips = ToolTipsOf(*g_session.program, Main());
    EXPECT_EQ(tips.size(), std::size_t{1});
    if (tips.empty()) {
        return;
    }
    const std::vector<Tool> tools = ToolTipTools(*g_session.program, tips[0]);
    // Pairs of control and tooltip text id. The model list and the port list, 1000 and 1008, are
    // expected to share text 2000.
    const struct {
        int control;
        TextId tip;
    } rows[] = {{1018, 2006}, {1024, 2007}, {1008, 2000}, {1009, 2001}, {1025, 2003},
                {1010, 2002}, {1011, 2004}, {1012, 2005}, {1000, 2000}};
    for (const auto& row : rows) {
        ROW(std::to_string(row.control));
        // Stands in when no tool belongs to the control, so that a missing tool cannot be taken
        // for one with an empty text.
        std::string text = "(no tool)";
        for (const Tool& tool : tools) {
            if (tool.window == GetDlgItem(Main(), row.control)) {
                text = tool.text;
            }
        }
        EXPECT_EQ(text, Catalogue(row.tip, ardevo::kLanguageGerman));
    }
    ROW("the port list's open part: each entry's own tooltip");
    int entryTools = 0;
    for (const Tool& tool : tools) {
        wchar_t name[32] = {};
        GetClassNameW(tool.window, name, 32);
        // ComboLBox is the class of the list a combo box drops down, a window apart from the box
        // itself.
        entryTools += std::wstring(name) == L"ComboLBox" ? 1 : 0;
    }
    EXPECT_EQ(entryTools, 1);
    // The nine rows and the one drop-down list make ten tools. Any further tool fails here, so a
    // new tooltip needs a row above.
    EXPECT_EQ(tools.size(), std::size(rows) + 1);
}

CHECK_CASE("texts: each fits its box or shows whole in its tooltip, in German") {
    if (!Started()) {
        return;
    }
    ExpectTextsFitOrShowWhole();
}

CHECK_CASE("system menu: the about item opens a fresh about box each time") {
    if (!Started()) {
        return;
    }
    // The second round shows that closing the box leaves the window able to open another.
    for (int round = 1; round <= 2; ++round) {
        ROW("round " + std::to_string(round));
        // Posted, because a sent message would return only once the modal box had been closed, and
        // this driver is what closes it. The system uses the low four bits of a WM_SYSCOMMAND id
        // for itself, so an added item needs a multiple of 16.
        PostMessageW(Main(), WM_SYSCOMMAND, 16, 0);
        HWND about = WaitForDialog(*g_session.program, L"Ardevo");
        EXPECT(about != nullptr);
        if (about == nullptr) {
            return;
        }
        std::vector<std::string> texts;
        for (HWND c = GetWindow(about, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            texts.push_back(Text(c));
        }
        // The children come in the order icon, version line, OK button, so index 1 is the version.
        // The icon's own text is not compared; the next line asks it for its image.
        EXPECT(texts.size() == 3 && texts[1] == "Ardevo Version 1.0" && texts[2] == "OK");
        EXPECT(SendMessageW(GetWindow(about, GW_CHILD), STM_GETICON, 0, 0) != 0);
        EXPECT(IsWindowEnabled(Main()) == FALSE);  // modal while it is shown
        Click(about, IDOK);
        EXPECT(WaitGone(about));
        EXPECT(WaitUntil([] { return IsWindowEnabled(Main()) != FALSE; }));
    }
    // Not checked here: the drag icon (WM_QUERYDRAGICON) and the small icon (WM_GETICON),
    // which Wine does not deliver from another process.
}

CHECK_CASE("groups: no stored model leaves the header group disabled") {
    if (!Started()) {
        return;
    }
    // Depends on running before any case picks a model: the registry holds only the port and the
    // language so far.
    for (int id : {1013, 1014, 1027, 1018, 1024}) {
        ROW(std::to_string(id));
        EXPECT(!Enabled(id));
    }
    ROW("the language button belongs to no group");
    EXPECT(Enabled(4));
}

CHECK_CASE("first start: the model list shows no model, and the hint says why") {
    if (!Started()) {
        return;
    }
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1000)), std::string());
    EXPECT_EQ(ItemText(Main(), 1042),
              Catalogue(ardevo::ui::kTextModelHint, ardevo::kLanguageGerman));
    ROW("labels mark their mnemonic, one letter each");
    for (int id : {1001, 1003, 1004, 1026, 1005, 1006, 1007}) {
        EXPECT(ItemText(Main(), id).find('&') != std::string::npos);
    }
}

CHECK_CASE("groups: with the stored port absent a model alone leaves Read off; a port enables it") {
    if (!Started()) {
        return;
    }
    BackToMyd();
    // Can be checked at once, without polling, because BackToMyd has already waited for the model
    // to be stored. The port is still the absent COM9.
    EXPECT(!Enabled(1018));
    Pick(Main(), 1008, "COM3");
    EXPECT(WaitUntil([] { return StoredText(L"COMSettings", L"COMPort") == "COM3"; }));
    for (int id : {1018, 1024, 1014}) {
        ROW(std::to_string(id));
        EXPECT(WaitUntil([id] { return Enabled(id); }, 3000));
    }
}

CHECK_CASE("model: re-picking the shown one by keyboard asks again") {
    if (!Started()) {
        return;
    }
    HWND list = GetDlgItem(Main(), 1000);
    // With TRUE as the last argument the handle names the control to focus. Going through the
    // dialog, unlike a bare SetFocus, also keeps its default button right.
    PostMessageW(Main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    // Alt+Down opens the list, Enter closes it on the entry it showed.
    PostMessageW(list, WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    PostMessageW(list, WM_SYSKEYUP, VK_DOWN, 0xE0000001);
    // The list must be open before Enter is posted: a closed list leaves Enter to the dialog,
    // which would take it as its default button.
    EXPECT(WaitUntil([list] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 3000));
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    // Bits 30 and 31 mark the release of a key that was down; bit 29 stays clear because Alt is
    // not held.
    PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    Box question = NextBox();
    EXPECT_EQ(question.text, Catalogue(104, ardevo::kLanguageGerman));
    Answer(question, IDYES);
    EXPECT(WaitGone(question.window));
    EXPECT_EQ(ListSelection(list), std::string("MYD"));
}

CHECK_CASE("tab: no control below the cut is a tab stop, and Tab never reaches one") {
    if (!Started()) {
        return;
    }
    RECT client;
    GetClientRect(Main(), &client);
    // Both values are in the window's client coordinates, so a control counts as below the cut
    // when its top edge lies at or under the last visible row.
    auto belowCut = [&](HWND control) { return RectInParent(control).top >= client.bottom; };
    for (const ardevo::ui::ControlTemplate& t : ardevo::ui::MainDialogTemplate().controls) {
        // Controls that share the "no id" number cannot be looked up one by one and are passed
        // over.
        HWND control = t.id == ardevo::ui::kNoControlId ? nullptr : GetDlgItem(Main(), t.id);
        if (control != nullptr && belowCut(control)) {
            ROW(std::to_string(t.id));
            EXPECT((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) == 0);
        }
    }
    ROW("a round of Tab from the model list");
    HWND first = GetDlgItem(Main(), 1000);
    HWND at = first;
    int stops = 0;
    do {
        at = GetNextDlgTabItem(Main(), at, FALSE);
        EXPECT(at != nullptr && !belowCut(at));
        ++stops;
    } while (at != nullptr && at != first && stops < 40);
    EXPECT_EQ(at, first);
}

CHECK_CASE("model: picking one asks for its defaults; Yes takes them, No keeps the lines") {
    if (!Started()) {
        return;
    }
    const BalanceModel* command = ardevo::FindModel("MYD");
    const BalanceModel* printKey = ardevo::FindModel("317");
    EXPECT(command != nullptr && printKey != nullptr);
    if (command == nullptr || printKey == nullptr) {
        return;
    }
    ROW("MYD, Yes");
    Pick(Main(), 1000, "MYD");
    Box question = NextBox();
    EXPECT_EQ(question.text, Catalogue(104, ardevo::kLanguageGerman));
    EXPECT(question.yes && question.no && question.hasIcon);
    EXPECT(GetWindow(question.window, GW_OWNER) == Main());
    Answer(question, IDYES);
    EXPECT(WaitGone(question.window));
    const LineSettings& d = command->Defaults;
    // Polled, since the lists are filled after the box has gone. Once the baud rate shows the new
    // value, the other lists are read directly.
    EXPECT(WaitUntil(
        [&] { return ListSelection(GetDlgItem(Main(), 1009)) == std::to_string(d.Baudrate); }));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1025)), std::to_string(d.Databits));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1010)),
              NameOf(ardevo::kParamParity, d.Parity, ardevo::kLanguageGerman));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1011)),
              NameOf(ardevo::kParamStopbits, d.Stopbits, ardevo::kLanguageGerman));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1012)),
              NameOf(ardevo::kParamHandshake, d.Handshake, ardevo::kLanguageGerman));
    EXPECT_EQ(StoredInt(L"COMSettings", L"Baudrate"), static_cast<long>(d.Baudrate));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1000)), std::string("MYD"));

    ROW("317, No");
    Pick(Main(), 1000, "317");
    question = NextBox();
    EXPECT_EQ(question.text, Catalogue(104, ardevo::kLanguageGerman));
    Answer(question, IDNO);
    EXPECT(WaitGone(question.window));
    EXPECT(WaitUntil([] { return StoredText(L"Balance", L"BalanceModel") == "317"; }));
    EXPECT(WaitUntil([] { return ListSelection(GetDlgItem(Main(), 1000)) == "317"; }));
    // No switches the model but leaves the line settings, so the baud rate is still the one taken
    // with MYD. The header length below is different: it belongs to the model and follows it
    // whatever the answer.
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1009)), std::to_string(d.Baudrate));
    EXPECT_EQ(StoredInt(L"COMSettings", L"Baudrate"), static_cast<long>(d.Baudrate));
    EXPECT_EQ(StoredInt(L"Balance", L"MaxHeaderLength"),
              static_cast<long>(printKey->MaxHeaderLength));

    ROW("back to MYD, Yes");
    BackToMyd();
}

CHECK_CASE("model: arrow keys on the closed list ask once the list is left") {
    if (!Started()) {
        return;
    }
    HWND list = GetDlgItem(Main(), 1000);
    PostMessageW(Main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    // Two steps, to show that passing over an entry does not bring the question.
    for (int step = 0; step < 2; ++step) {
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    }
    EXPECT(WaitUntil([list] { return ListSelection(list) != "MYD"; }, 3000));
    // While the list keeps the focus no box may come. Half a second is enough for something that
    // must not happen, and the wait is spent on each good run.
    EXPECT(WaitForBox(*g_session.program, L"Ardevo", 500).window == nullptr);
    // Remembered instead of assumed, so the case does not depend on which models follow MYD in the
    // list.
    const std::string stepped = ListSelection(list);
    // Moving the focus to the first header line is what ends the choice, and only now is the
    // question due.
    PostMessageW(Main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Main(), 1014)), TRUE);
    Box question = NextBox();
    EXPECT_EQ(question.text, Catalogue(104, ardevo::kLanguageGerman));
    Answer(question, IDNO);
    EXPECT(WaitGone(question.window));
    EXPECT(WaitUntil([&] { return StoredText(L"Balance", L"BalanceModel") == stepped; }));
    ROW("back to MYD");
    BackToMyd();
}

CHECK_CASE("ports: the open list names the device, the box and the store keep COM3") {
    if (!Started()) {
        return;
    }
    HWND ports = GetDlgItem(Main(), 1008);
    EXPECT((GetWindowLongW(ports, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0);
    EXPECT_EQ(ListSelection(ports), std::string("COM3"));
    ROW("a device change looks again and keeps the selection");
    PostMessageW(Main(), WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0);
    // A fixed pause, because the expected state equals the one before the message and there is no
    // change to poll for.
    Sleep(300);
    const std::vector<std::string> listed = ListEntries(ports);
    // COM9 has left the list: it was there only as the stored port, and the store holds COM3 since
    // the earlier pick.
    EXPECT(listed.size() == 1 && listed[0] == "COM3");
    EXPECT_EQ(ListSelection(ports), std::string("COM3"));
    EXPECT_EQ(StoredText(L"COMSettings", L"COMPort"), std::string("COM3"));
    ROW("the open list is at least as wide as the box");
    const LRESULT dropped = SendMessageW(ports, CB_GETDROPPEDWIDTH, 0, 0);
    const RECT box = RectInParent(ports);
    EXPECT(dropped >= box.right - box.left);
}

CHECK_CASE("groups: a catalogue model and a port enable the header group") {
    if (!Started()) {
        return;
    }
    for (int id : {1013, 1014, 1016, 1020, 1022, 1027, 1018, 1024, 1002, 1008, 1012}) {
        ROW(std::to_string(id));
        EXPECT(WaitUntil([id] { return Enabled(id); }, 3000));
    }
}

CHECK_CASE("typing limit: a header line takes as many characters as the model accepts") {
    if (!Started()) {
        return;
    }
    const BalanceModel* command = ardevo::FindModel("MYD");
    const auto limit = static_cast<std::size_t>(command->MaxHeaderLength);
    HWND edit = GetDlgItem(Main(), 1014);
    SetText(edit, "");
    // Six characters more than allowed, so a missing limit shows: with a limit of 24, for example,
    // 30 are typed and 24 must remain. The letter x takes one byte in UTF-8, so size() counts
    // characters here.
    const std::string typed(limit + 6, 'x');
    Type(edit, typed);
    // The keystrokes are all in the queue at once: wait until the edit has taken the limit's
    // worth and then nothing more for a while.
    WaitUntil([&] { return Text(edit).size() >= limit; });
    std::string seen = Text(edit);
    // Compares readings 300 ms apart and stops when two in a row are equal. exchange stores the
    // new reading and returns the one before: with lengths 18, 20, 20 the wait ends at the third.
    // Characters past the limit that were still on their way would show up as a change.
    WaitUntil([&] {
        Sleep(300);
        const std::string now = Text(edit);
        return std::exchange(seen, now) == now;
    });
    EXPECT_EQ(Text(edit).size(), limit);
    ROW("text set by a program is not cut");
    SetText(edit, typed);
    EXPECT_EQ(Text(edit), typed);
    SetText(edit, "");
}

namespace {

// Lines of this run only, so a balance that still holds an earlier run's lines cannot pass
// for one that took these.
const std::string kLines[5] = {"Größe 5 kg", "Lauf " + std::to_string(GetTickCount64() % 100000),
                               "", "Line 4", "Ende"};

// Sets all five edits, also with empty strings, so nothing of an earlier case remains. The array
// reference makes the compiler insist on exactly five lines.
void FillHeader(const std::string (&lines)[5]) {
    for (int i = 0; i < 5; ++i) {
        SetText(GetDlgItem(Main(), kHeaderEdits[i]), lines[i]);
    }
}

// True only when all five lines match exactly. Reads are asynchronous, so the cases poll this to
// learn that one has arrived.
bool HeaderShows(const std::string (&lines)[5]) {
    for (int i = 0; i < 5; ++i) {
        if (ItemText(Main(), kHeaderEdits[i]) != lines[i]) {
            return false;
        }
    }
    return true;
}

long ProgressPos() {
    return static_cast<long>(SendMessageW(GetDlgItem(Main(), 1041), PBM_GETPOS, 0, 0));
}

// Write with this run's lines: the warning about the line outside ASCII comes first.
Box WriteAndExpectWarning() {
    // The umlauts in the first line are what bring up the warning. The box is returned still open,
    // and the caller has to answer it, because the write waits for that answer.
    FillHeader(kLines);
    Click(Main(), 1024);
    Box warning = NextBox();
    EXPECT_EQ(warning.text, Catalogue(133, ardevo::kLanguageGerman));
    EXPECT(warning.yes && warning.no && warning.hasIcon);
    return warning;
}

}  // namespace

CHECK_CASE("write: a line outside ASCII asks first, and No sends nothing") {
    if (!Started()) {
        return;
    }
    const Box warning = WriteAndExpectWarning();
    Answer(warning, IDNO);
    EXPECT(WaitGone(warning.window));
    ROW("nothing follows");
    EXPECT(NextBox(1500).window == nullptr);
    ROW("the balance still holds its old lines");
    // Dashes are a marker that the balance does not hold, so any change in the edits shows that
    // the read has delivered something.
    const std::string blank[5] = {"-", "-", "-", "-", "-"};
    FillHeader(blank);
    Click(Main(), 1018);
    EXPECT(WaitUntil([&] { return !HeaderShows(blank); }, 15000));
    // Had the refused write gone out, the balance would now return this run's lines. The number in
    // the second line, taken from the tick count, tells them from those of an earlier run.
    EXPECT(!HeaderShows(kLines));
    EXPECT(NextBox(500).window == nullptr);
}

CHECK_CASE("write: Yes programs the balance, which the confirmation says") {
    if (!Started()) {
        return;
    }
    // From here the balance holds kLines. The later cases for the reason, the read, the traffic
    // log and the language switch all expect to find them.
    Answer(WriteAndExpectWarning(), IDYES);
    Box done = NextBox(20000);
    EXPECT_EQ(done.text, Catalogue(108, ardevo::kLanguageGerman));
    EXPECT(done.ok && !done.yes && done.hasIcon);
    EXPECT_EQ(ProgressPos(), 100L);
    Answer(done, IDOK);
    EXPECT(WaitGone(done.window));
}

namespace {

// A value of the machine's policy as Group Policy sets it, for one case: gone again however
// the case ends, and its key with it when the case made the key.
class MachinePolicyValue {
public:
    // Only the pointer to the name is kept, for the destructor, so it must outlive the object, as
    // a string literal does.
    MachinePolicyValue(const std::wstring& section, const wchar_t* name, DWORD value)
        : m_key(L"Software\\Policies\\ZOLM\\ardevo\\" + section), m_name(name) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // Opens the key or creates it. Writing under HKEY_LOCAL_MACHINE needs the rights for it;
        // without them m_set stays false, and the case reports that through Set().
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, &disposition) != ERROR_SUCCESS) {
            return;
        }
        // Tells whether the key is this object's own. One that was there before is left in place
        // by the destructor.
        m_madeKey = disposition == REG_CREATED_NEW_KEY;
        m_set = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                               sizeof value) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~MachinePolicyValue() {
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, m_key.c_str(), m_name);
        if (m_madeKey) {
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, m_key.c_str());
        }
    }
    // Not copyable: the destructor of a copy would remove the value while the first object still
    // needs it.
    MachinePolicyValue(const MachinePolicyValue&) = delete;
    MachinePolicyValue& operator=(const MachinePolicyValue&) = delete;
    bool Set() const { return m_set; }

private:
    std::wstring m_key;
    const wchar_t* m_name;
    bool m_madeKey = false;
    bool m_set = false;
};

}  // namespace

// The policy is read at every press, so the window running since the first case takes it.
CHECK_CASE("reason: under RequireReason=1 Write asks for one first, and Cancel sends nothing") {
    if (!Started()) {
        return;
    }
    // A named object, so the policy holds until the end of the case; an unnamed temporary would be
    // gone again at the end of this line.
    const MachinePolicyValue policy(L"Audit", L"RequireReason", 1);
    EXPECT(policy.Set());
    const std::string unsent[5] = {"Not", "to", "be", "sent", ""};  // ASCII: no question first
    FillHeader(unsent);
    Click(Main(), 1024);
    HWND reason = WaitForDialog(
        *g_session.program,
        Wide(Catalogue(ardevo::ui::kTextReasonCaption, ardevo::kLanguageGerman)), 10000, {Main()});
    EXPECT(reason != nullptr);
    if (reason == nullptr) {
        return;
    }
    EXPECT_EQ(ItemText(reason, ardevo::ui::kReasonPromptId),
              Catalogue(ardevo::ui::kTextReasonPrompt, ardevo::kLanguageGerman));
    EXPECT_EQ(ItemText(reason, IDCANCEL),
              Catalogue(ardevo::ui::kTextCancel, ardevo::kLanguageGerman));
    ROW("OK waits for a reason to be typed");
    EXPECT(IsWindowEnabled(GetDlgItem(reason, IDOK)) == FALSE);
    // Typed character by character and not set as a whole, so the dialog sees the input as it
    // would from a person and can enable OK.
    Type(GetDlgItem(reason, ardevo::ui::kReasonEditId), "a test");
    EXPECT(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(reason, IDOK)) != FALSE; }));
    ROW("Cancel closes it, and nothing follows");
    Click(reason, IDCANCEL);
    EXPECT(WaitGone(reason));
    EXPECT(NextBox(1500).window == nullptr);
    ROW("the balance still holds the lines written before");
    const std::string blank[5] = {"-", "-", "-", "-", "-"};
    FillHeader(blank);
    Click(Main(), 1018);
    // Getting kLines back shows that the cancelled write did not reach the balance: otherwise the
    // first line would read "Not".
    EXPECT(WaitUntil([] { return HeaderShows(kLines); }, 15000));
}

CHECK_CASE("history: the system menu's item lists the writes made") {
    if (!Started()) {
        return;
    }
    PostMessageW(Main(), WM_SYSCOMMAND, ardevo::ui::kHistoryCommandId, 0);
    // The empty caption accepts any dialog, so the main window has to be excluded or it would be
    // found first. The caption is compared separately below, which tells a wrong caption from a
    // window that did not come.
    HWND history = WaitForDialog(*g_session.program, L"", 10000, {Main()});
    EXPECT(history != nullptr);
    if (history == nullptr) {
        return;
    }
    EXPECT_EQ(Text(history), Catalogue(ardevo::ui::kTextHistoryCaption, ardevo::kLanguageGerman));
    HWND rows = GetDlgItem(history, 2002);
    // This message carries no pointer, so it works across processes; reading the rows' texts would
    // need memory inside the program.
    EXPECT(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) >= 1);
    EXPECT(IsWindowEnabled(Main()) == FALSE);  // modal while it is shown
    ROW("the chain's verdict comes above the list");
    const std::string intact = Catalogue(ardevo::audit::kTextChainIntact, ardevo::kLanguageGerman);
    // The text has a placeholder that the program fills in, so only the words before "%1" are
    // compared. Without a placeholder find returns npos and substr keeps the whole text.
    const std::string words = intact.substr(0, intact.find("%1"));
    EXPECT(WaitUntil(
        [&] { return ItemText(history, ardevo::ui::kHistoryVerdictId).rfind(words, 0) == 0; }));
    // Export CSV asks where, in a question that says what it saves and of which type.
    Click(history, ardevo::ui::kHistoryExportId);
    HWND save = WaitForDialog(
        *g_session.program,
        Wide(Catalogue(ardevo::ui::kTextExportHistoryTitle, ardevo::kLanguageGerman)));
    EXPECT(save != nullptr);
    if (save != nullptr) {
        EXPECT_EQ(ListSelection(GetDlgItem(save, kFileTypeList)),
                  Catalogue(ardevo::ui::kTextCsvFilter, ardevo::kLanguageGerman));
        EXPECT(!ShowsReadOnlyBox(save));
        Click(save, IDCANCEL);
        EXPECT(WaitGone(save));
        EXPECT(IsWindowEnabled(Main()) == FALSE);  // the history is still the modal one
    }
    PostMessageW(history, WM_CLOSE, 0, 0);
    EXPECT(WaitGone(history));
}

CHECK_CASE("open header set: the question says what it opens and offers no read-only box") {
    if (!Started()) {
        return;
    }
    PostMessageW(Main(), WM_SYSCOMMAND, ardevo::ui::kOpenHeaderSetCommandId, 0);
    HWND open = WaitForDialog(
        *g_session.program,
        Wide(Catalogue(ardevo::ui::kTextOpenHeaderSetTitle, ardevo::kLanguageGerman)));
    EXPECT(open != nullptr);
    if (open == nullptr) {
        return;
    }
    EXPECT_EQ(ListSelection(GetDlgItem(open, kFileTypeList)),
              Catalogue(ardevo::ui::kTextHeaderSetFilter, ardevo::kLanguageGerman));
    EXPECT(!ShowsReadOnlyBox(open));
    Click(open, IDCANCEL);
    EXPECT(WaitGone(open));
    EXPECT(IsWindowEnabled(Main()) != FALSE);
}

CHECK_CASE("read: the five lines come back from the balance, umlauts intact") {
    if (!Started()) {
        return;
    }
    const std::string blank[5] = {"-", "-", "-", "-", "-"};
    // Overwrites the lines the edits may still hold, so that what appears next can only have come
    // from the balance.
    FillHeader(blank);
    Click(Main(), 1018);
    EXPECT(WaitUntil([] { return HeaderShows(kLines); }, 15000));
    EXPECT(NextBox(500).window == nullptr);  // success shows nothing
    EXPECT_EQ(ProgressPos(), 100L);
}

// The folder's name is not ASCII, and not all of it in any one ANSI code page: the path must
// reach the file as the dialog gave it.
CHECK_CASE("log traffic: the system menu's item asks for a file, and a read goes into it") {
    if (!Started()) {
        return;
    }
    const std::string option = check::Option("trace");
    if (option.empty()) {
        check::Skip("no trace= path given");
        return;
    }
    // Splits at the last separator of either kind. "C:\t\a.log" gives the folder "C:\t\Łódź
    // Müller" and the file a.log inside it; a bare "a.log" puts the folder under the current
    // directory.
    const std::size_t slash = option.find_last_of("\\/");
    const std::string folder =
        (slash == std::string::npos ? std::string(".") : option.substr(0, slash)) + "\\Łódź Müller";
    const std::string trace =
        folder + "\\" + (slash == std::string::npos ? option : option.substr(slash + 1));
    // The folder may remain from an earlier run, which is as good as making it now.
    EXPECT(CreateDirectoryW(Wide(folder).c_str(), nullptr) != FALSE ||
           GetLastError() == ERROR_ALREADY_EXISTS);
    PostMessageW(Main(), WM_SYSCOMMAND, ardevo::ui::kLogTrafficCommandId, 0);
    HWND save =
        WaitForDialog(*g_session.program,
                      Wide(Catalogue(ardevo::ui::kTextLogTrafficTitle, ardevo::kLanguageGerman)));
    EXPECT(save != nullptr);
    if (save == nullptr) {
        return;
    }
    EXPECT_EQ(ListSelection(GetDlgItem(save, kFileTypeList)),
              Catalogue(ardevo::ui::kTextTrafficLogFilter, ardevo::kLanguageGerman));
    EXPECT(!ShowsReadOnlyBox(save));
    // The file name field of the save dialog (its combo box, or the plain edit of the old
    // style), then Save.
    HWND name = GetDlgItem(save, kFileNameCombo) != nullptr ? GetDlgItem(save, kFileNameCombo)
                                                            : GetDlgItem(save, kFileNameEdit);
    SetText(name, trace);
    Click(save, IDOK);
    EXPECT(WaitGone(save));
    const std::string blank[5] = {"-", "-", "-", "-", "-"};
    FillHeader(blank);
    Click(Main(), 1018);
    EXPECT(WaitUntil([] { return HeaderShows(kLines); }, 15000));
    std::string logged;
    // The file is opened and read from the start on every poll, because it grows while the program
    // logs. A file that cannot be opened yet counts as "not yet" and is tried again.
    EXPECT(WaitUntil([&] {
        logged.clear();
        if (FILE* file = _wfopen(Wide(trace).c_str(), L"rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
                logged.append(buffer, n);
            }
            std::fclose(file);
        }
        return logged.find("I4") != std::string::npos;
    }));
    // Checked after the wait, on the last content read: the log must begin with its heading line.
    EXPECT(logged.rfind("# ardevo ", 0) == 0);
}

CHECK_CASE("language: the button asks again, and every text follows") {
    if (!Started()) {
        return;
    }
    Click(Main(), 4);
    HWND language = WaitForDialog(*g_session.program, kLanguageCaption);
    EXPECT(language != nullptr);
    if (language == nullptr) {
        return;
    }
    Click(language, 1008);
    EXPECT(WaitGone(language));
    // The texts change after the dialog has closed, so one of them is polled; the others are read
    // directly afterwards.
    EXPECT(WaitUntil(
        [] { return ItemText(Main(), 1018) == Catalogue(207, ardevo::kLanguageEnglish); }));
    EXPECT_EQ(StoredInt(L"Locale", L"LanguageID"), 1033L);
    EXPECT_EQ(ItemText(Main(), 1002), Catalogue(102, ardevo::kLanguageEnglish));
    EXPECT_EQ(ItemText(Main(), 1030), Catalogue(118, ardevo::kLanguageEnglish));
    ROW("line lists in English, selections back from the settings");
    // The language switch must not alter the settings, so the selections are still MYD's defaults,
    // now under their English names.
    const LineSettings& d = ardevo::FindModel("MYD")->Defaults;
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1010)),
              NameOf(ardevo::kParamParity, d.Parity, ardevo::kLanguageEnglish));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1012)),
              NameOf(ardevo::kParamHandshake, d.Handshake, ardevo::kLanguageEnglish));
    EXPECT_EQ(ListSelection(GetDlgItem(Main(), 1009)), std::to_string(d.Baudrate));
    EXPECT_EQ(ListEntries(GetDlgItem(Main(), 1010)).size(), std::size_t{5});
    ROW("tooltips in English");
    const std::vector<HWND> tips = ToolTipsOf(*g_session.program, Main());
    EXPECT_EQ(tips.size(), std::size_t{1});
    bool found = false;
    for (const Tool& tool :
         tips.empty() ? std::vector<Tool>{} : ToolTipTools(*g_session.program, tips[0])) {
        if (tool.window == GetDlgItem(Main(), 1024)) {
            // Stays false both when the button has no tool and when its text is still in the other
            // language.
            found = tool.text == Catalogue(2007, ardevo::kLanguageEnglish);
        }
    }
    EXPECT(found);
    ROW("the header lines keep what they held");
    EXPECT(HeaderShows(kLines));
}

CHECK_CASE("texts: each fits its box or shows whole in its tooltip, in English") {
    if (!Started()) {
        return;
    }
    ExpectTextsFitOrShowWhole();
}

CHECK_CASE("screenshot of the window, in English, with the lines read") {
    if (!Started()) {
        return;
    }
    const std::string path = check::Option("screenshot");
    if (path.empty()) {
        check::Skip("no screenshot= path given");
        return;
    }
    // Painted and on top, so the screen shows the window itself.
    SetForegroundWindow(Main());
    RedrawWindow(Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(500);
    EXPECT(SaveScreenshot(Main(), Wide(path)));
}

CHECK_CASE("end: typed lines ask first, and No keeps the window and the text") {
    if (!Started()) {
        return;
    }
    HWND line = GetDlgItem(Main(), 1016);
    // Kept so that the case can put the line back at its end.
    const std::string held = Text(line);
    SetText(line, "not yet written");
    PostMessageW(Main(), WM_CLOSE, 0, 0);
    Box question = NextBox();
    EXPECT_EQ(question.text, Catalogue(ardevo::ui::kTextUnsavedLines, ardevo::kLanguageEnglish));
    EXPECT(question.yes && question.no);
    ROW("No is the default button: Enter twice keeps the lines");
    auto buttonType = [&](int id) {
        // The button type is a number in the low bits of the style, not a flag of its own, so the
        // mask has to come before the comparison.
        return GetWindowLongW(GetDlgItem(question.window, id), GWL_STYLE) & BS_TYPEMASK;
    };
    EXPECT_EQ(buttonType(IDNO), static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(buttonType(IDYES), static_cast<LONG>(BS_PUSHBUTTON));
    Answer(question, IDNO);
    EXPECT(WaitGone(question.window));
    EXPECT(IsWindow(Main()) != FALSE);
    EXPECT_EQ(Text(line), std::string("not yet written"));
    // Puts the line back as it was read, so that the next case can close the window without being
    // asked about unsaved text.
    SetText(line, held);
}

CHECK_CASE("end: closing the window ends the program") {
    if (!Started()) {
        return;
    }
    PostMessageW(Main(), WM_CLOSE, 0, 0);
    // No question is answered here, so an unexpected box would keep the program running and fail
    // this wait.
    EXPECT_EQ(g_session.program->WaitForExit(10000), 0L);
    EXPECT(!IsWindow(Main()));
    // Releases the process. The cases after this one start their own and must not use the shared
    // window, whose handle is no longer valid.
    g_session.program.reset();
}

CHECK_CASE("again: a stored language opens the window at once; Enter ends it") {
    // Also what the installer's check runs on the installed program, where the language may
    // be the machine's preset rather than the user's.
    long language = StoredInt(L"Locale", L"LanguageID");
    // The user's own choice comes first; only when there is none does the machine's preset decide.
    if (language == -1) {
        language = StoredInt(L"Locale", L"LanguageID", HKEY_LOCAL_MACHINE);
    }
    const auto stored = static_cast<std::int32_t>(language);
    EXPECT(stored == ardevo::kLanguageGerman || stored == ardevo::kLanguageEnglish);
    Program program(Exe());
    HWND main = WaitForDialog(program, kMainCaption);
    EXPECT(main != nullptr);
    if (main == nullptr) {
        return;
    }
    // Needs no wait: the main window is already up, and the language dialog would have come before
    // it.
    EXPECT(WaitForDialog(program, kLanguageCaption, 0) == nullptr);
    EXPECT_EQ(ItemText(main, 1024), Catalogue(208, stored));
    EXPECT_EQ(ListSelection(GetDlgItem(main, 1000)), StoredText(L"Balance", L"BalanceModel"));
    ROW("Enter in a header line ends the window as OK does");
    HWND line = GetDlgItem(main, 1014);
    // Posted to the edit and not to the window, so the key takes the same way as a typed one: the
    // dialog turns it into its default button. The header lines are untouched, so no question
    // about unsaved text holds up the exit.
    PostMessageW(line, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(line, WM_KEYUP, VK_RETURN, 0xC0000001);
    EXPECT_EQ(program.WaitForExit(10000), 0L);
}

CHECK_CASE("restart manager: asked to close for an installer, the window ends without asking") {
    // What the Restart Manager sends a program whose files an installer replaces; a typed
    // line, which a person's close would ask about, must not hold it up.
    Program program(Exe());
    HWND main = WaitForDialog(program, kMainCaption);
    EXPECT(main != nullptr);
    if (main == nullptr) {
        return;
    }
    SetText(GetDlgItem(main, 1014), "typed");
    DWORD_PTR answer = 0;
    // Sent, because the answer is needed, but with a limit of 5 seconds so that a program stuck
    // behind a question fails here instead of blocking the driver. The return value says whether
    // the message was handled in time, answer whether the program agrees to close.
    EXPECT(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_BLOCK, 5000,
                               &answer) != 0);
    EXPECT(answer != 0);
    // The second half of the exchange: TRUE says that the closing really takes place. It follows
    // the query, as a program may expect to be asked first.
    PostMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    EXPECT_EQ(program.WaitForExit(10000), 0L);
    EXPECT(Dialogs(program).empty());
}
