#pragma once
// The file dialogs on Windows (header sets, the history's export, the traffic log): the
// system's own open and save dialogs.

#include <functional>

#include "ui/file_dialogs.h"
#include "ui/win32/common_controls.h"

namespace ardevo::ui::win32 {

class Win32FileDialogs : public FileDialogs {
public:
    // `owner` gives the window the dialogs belong to, asked at each showing.
    explicit Win32FileDialogs(std::function<HWND()> owner) : m_owner(std::move(owner)) {}
    std::string Ask(const FileRequest& request) override;

private:
    std::function<HWND()> m_owner;
};

}  // namespace ardevo::ui::win32
