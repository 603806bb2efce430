#pragma once
// The dialog procedure of the benchmark's reference dialogs: they only show themselves and end
// on OK, Escape or the close box.
#include "app/win32/windows_api.h"

namespace ardevo::bench {

inline INT_PTR CALLBACK BareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

}  // namespace ardevo::bench
