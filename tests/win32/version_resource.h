#pragma once
// The version resource of a Windows program, read back as Windows Explorer and an inventory
// tool read it.

#include <string>

#include "app/win32/windows_api.h"

// Checks the fixed file and product versions (the project's version with a fourth field of 0:
// Windows Installer compares the first three) and the texts: FileVersion the same four
// fields, ProductVersion the project's three.
void ExpectVersionResource(const std::wstring& exe);

// A program's resources, loaded as data so that none of its code runs, and freed at the end.
// A program that does not load fails the running case.
class ResourceImage {
public:
    explicit ResourceImage(const std::wstring& exe);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;
    HMODULE Module() const { return m_module; }
    // The manifest (resource 1 of type 24), empty where there is none.
    std::string Manifest() const;

private:
    HMODULE m_module = nullptr;
};
