#pragma once
// The header-set and export file dialogs on Windows: the system's own open and save dialogs.

#include <functional>

#include "ui/file_dialogs.h"
#include "ui/win32/common_controls.h"

#include <commdlg.h>

namespace ardevo::ui::win32 {

// The system's open (or, with `save`, save) dialog. Its library brings the shell and the
// printing system with it, so it is loaded at the first use rather than at every start.
bool ShowFileDialog(OPENFILENAMEW& dialog, bool save);

class Win32FileDialogs : public FileDialogs {
public:
    // `owner` gives the window the dialogs belong to, asked at each showing.
    explicit Win32FileDialogs(std::function<HWND()> owner) : m_owner(std::move(owner)) {}
    std::string Ask(const FileRequest& request) override;

private:
    std::function<HWND()> m_owner;
};

}  // namespace ardevo::ui::win32
