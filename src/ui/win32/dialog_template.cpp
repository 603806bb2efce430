#include "ui/win32/dialog_template.h"

#include "ui/win32/common_controls.h"

#include "app/win32/utf16.h"

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;
namespace {

// The predefined window classes have ordinals in a template; the progress bar is named.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kComboBoxClass = 0x0085;

struct WindowStyles {
    DWORD style;
    DWORD exStyle;
};

// How each dialog stands on the screen. Centred on the desktop: none of them has an owner.
WindowStyles DialogStyles(int dialogId) {
    constexpr DWORD kCommon =
        DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (dialogId == MainDialogTemplate().id) {
        // Its own taskbar button, and shown once its initialisation has run.
        return {kCommon | WS_VISIBLE, WS_EX_APPWINDOW};
    }
    // The header history grows with its window.
    if (dialogId == HistoryDialogTemplate().id) {
        return {kCommon | WS_THICKFRAME, 0};
    }
    return {kCommon, 0};
}

DWORD CommonStyle(unsigned style) {
    DWORD result = WS_CHILD | WS_VISIBLE;
    result |= (style & kTabStop) ? WS_TABSTOP : 0;
    result |= (style & kGroup) ? WS_GROUP : 0;
    result |= (style & kBorder) ? WS_BORDER : 0;
    result |= (style & kVScroll) ? WS_VSCROLL : 0;
    return result;
}

DWORD KindStyle(const ControlTemplate& t) {
    const unsigned s = t.style;
    switch (t.kind) {
        case ControlKind::DropDownList:
            return CBS_DROPDOWNLIST | ((s & kSorted) ? CBS_SORT : 0) |
                   ((s & kItemDetails) ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0);
        case ControlKind::Edit:
            return ES_LEFT | ((s & kAutoHScroll) ? ES_AUTOHSCROLL : 0);
        case ControlKind::PushButton:
            return ((s & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                   ((s & kMultiLine) ? BS_MULTILINE : 0) | (t.resource != 0 ? BS_BITMAP : 0);
        case ControlKind::RadioButton:
            return BS_AUTORADIOBUTTON;
        case ControlKind::GroupBox:
            return BS_GROUPBOX;
        case ControlKind::StaticText:
            return ((s & kCentre) ? SS_CENTER : SS_LEFT) | ((s & kNoPrefix) ? SS_NOPREFIX : 0);
        case ControlKind::Picture:
            // The picture is blended onto the face colour at run time and set then.
            return SS_BITMAP | SS_CENTERIMAGE;
        case ControlKind::Icon:
            return SS_ICON;
        case ControlKind::ProgressBar:
            return 0;
        case ControlKind::ListView:
            // Owner data: the view holds no rows, it asks for those it draws.
            return LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
    }
    return 0;
}

DWORD ExStyle(unsigned style) {
    return ((style & kStaticEdge) ? WS_EX_STATICEDGE : 0) |
           ((style & kClientEdge) ? WS_EX_CLIENTEDGE : 0);
}

std::uint16_t ClassOrdinal(ControlKind kind) {
    switch (kind) {
        case ControlKind::DropDownList:
            return kComboBoxClass;
        case ControlKind::Edit:
            return kEditClass;
        case ControlKind::PushButton:
        case ControlKind::RadioButton:
        case ControlKind::GroupBox:
            return kButtonClass;
        case ControlKind::StaticText:
        case ControlKind::Picture:
        case ControlKind::Icon:
            return kStaticClass;
        case ControlKind::ProgressBar:
        case ControlKind::ListView:
            break;
    }
    return 0;
}

// The common controls have no ordinal; they are named.
const char* ClassName(ControlKind kind) {
    return kind == ControlKind::ListView ? "SysListView32" : "msctls_progress32";
}

}  // namespace

DialogTemplateBytes::DialogTemplateBytes(const DialogTemplate& dialog) {
    const WindowStyles styles = DialogStyles(dialog.id);
    Word(1);       // dlgVer
    Word(0xFFFF);  // signature of the extended template
    Dword(0);      // help id
    Dword(styles.exStyle);
    Dword(styles.style);
    Word(static_cast<std::uint16_t>(dialog.controls.size()));
    Word(0);  // x and y: the dialog is centred
    Word(0);
    Word(static_cast<std::uint16_t>(dialog.cx));
    Word(static_cast<std::uint16_t>(dialog.cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(dialog.caption);
    Word(static_cast<std::uint16_t>(dialog.pointSize));
    Word(FW_NORMAL);
    Word(DEFAULT_CHARSET << 8);  // italic 0, then the character set
    for (const wchar_t* c = kDialogFont; *c != L'\0'; ++c) {
        Word(static_cast<std::uint16_t>(*c));
    }
    Word(0);
    for (const ControlTemplate& control : dialog.controls) {
        Control(control);
    }
}

void DialogTemplateBytes::Control(const ControlTemplate& t) {
    AlignToDword();
    Dword(0);  // help id
    Dword(ExStyle(t.style));
    Dword(CommonStyle(t.style) | KindStyle(t));
    Word(static_cast<std::uint16_t>(t.x));
    Word(static_cast<std::uint16_t>(t.y));
    Word(static_cast<std::uint16_t>(t.cx));
    Word(static_cast<std::uint16_t>(t.cy));
    // A control the program never addresses gets the platform's "no id" (-1).
    Dword(static_cast<std::uint32_t>(t.id));
    if (const std::uint16_t ordinal = ClassOrdinal(t.kind); ordinal != 0) {
        Word(0xFFFF);
        Word(ordinal);
    } else {
        Text(ClassName(t.kind));
    }
    if (t.kind == ControlKind::Icon) {
        Word(0xFFFF);  // the icon resource by number
        Word(static_cast<std::uint16_t>(t.resource));
    } else if (t.kind == ControlKind::Picture) {
        Word(0);  // the picture comes at run time
    } else {
        Text(t.text);
    }
    Word(0);  // no creation data
}

void DialogTemplateBytes::Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value & 0xFFFF));
    Word(static_cast<std::uint16_t>(value >> 16));
}

void DialogTemplateBytes::Text(const char* utf8) {
    const std::wstring wide = WideFromUtf8(utf8 != nullptr ? utf8 : "");
    for (const wchar_t c : wide) {
        Word(static_cast<std::uint16_t>(c));
    }
    Word(0);
}

void DialogTemplateBytes::AlignToDword() {
    if (m_words.size() % 2 != 0) {
        Word(0);
    }
}

}  // namespace ardevo::ui::win32
