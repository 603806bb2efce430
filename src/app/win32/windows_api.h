#pragma once
// <windows.h> for the program's own Windows files. The old INI-file API's names would turn the
// profile interface's GetProfileString, GetProfileInt and WriteProfileString into their A
// variants in this file only; the program never calls that API, so the names go. So do the
// window-text names, which would rename the dialog view's operations of the same names; the
// program calls the W functions by their full names. min and max stay the standard library's.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef GetProfileString
#undef GetProfileInt
#undef WriteProfileString
#undef SetWindowText
#undef GetWindowText
