#pragma once
// The version resource of a Windows program, read back as Windows Explorer and an inventory
// tool read it.

#include <string>

// Checks the fixed file and product versions (the project's version with a fourth field of 0:
// Windows Installer compares the first three) and the texts: FileVersion the same four
// fields, ProductVersion the project's three.
void ExpectVersionResource(const std::wstring& exe);
