#pragma once
// The common controls' declarations, which need <windows.h> before them.

#include "app/win32/windows_api.h"

#include <commctrl.h>
