#pragma once
// The program's pictures as the window shows them. The bitmaps carry an alpha channel; they are
// laid onto the desktop's face colour when a window needs them, so the logo's transparent
// ground matches whatever colour the theme gives dialogs, and scaled to the control's size
// when the screen's scale makes it larger than the picture.

#include "app/win32/windows_api.h"

namespace ardevo::ui::win32 {

// A 24-bit picture of bitmap `resource` blended onto `ground`, `width` × `height` pixels (the
// picture's own size when either is 0); null when the module has no such bitmap.
HBITMAP BlendedBitmap(HINSTANCE module, int resource, COLORREF ground, int width, int height);

// Icon `resource` at `size` pixels square; the system keeps it, so it is never destroyed.
HICON LoadIconOfSize(HINSTANCE module, int resource, int size);

}  // namespace ardevo::ui::win32
