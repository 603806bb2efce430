/*
 * Shows a request as a system message box and translates its answer back. The owner window is
 * asked of the view at each showing, so one object serves before, during and after the window's
 * life.
 */
#include "ui/win32/message_boxes.h"

#include "app/win32/utf16.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;
namespace {

UINT IconFlags(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::Warning:
            return MB_ICONWARNING;
        case BoxIcon::Question:
            return MB_ICONQUESTION;
        case BoxIcon::None:
            break;
    }
    return 0;
}

}  // namespace

BoxAnswer Win32MessageBoxes::Show(const BoxRequest& request) {
    const std::string& caption = request.caption.empty() ? m_applicationName : request.caption;
    UINT buttons = request.buttons == BoxButtons::YesNo ? MB_YESNO : MB_OK;
    if (request.buttons == BoxButtons::YesNo && request.noByDefault) {
        // Makes No the button that Enter presses.
        buttons |= MB_DEFBUTTON2;
    }
    // A box without an owner leaves the main window usable while it waits.
    const int answer =
        MessageBoxW(request.owned ? m_owner.Window() : nullptr, WideFromUtf8(request.text).c_str(),
                    WideFromUtf8(caption).c_str(), buttons | IconFlags(request.icon));
    if (request.buttons == BoxButtons::Ok) {
        return BoxAnswer::Ok;
    }
    // Whatever is not an explicit Yes counts as No, including the 0 that MessageBoxW returns when
    // it fails; an OK box has already answered Ok regardless.
    return answer == IDYES ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace ardevo::ui::win32
