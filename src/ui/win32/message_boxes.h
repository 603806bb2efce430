#pragma once
// Message boxes of the Win32 window: MessageBoxW with the catalogue's texts in UTF-16,
// captioned with the application's name unless the request brings a caption of its own.

#include <string>

#include "app/message_box.h"
#include "app/win32/windows_api.h"

namespace ardevo::ui::win32 {

class Win32View;

class Win32MessageBoxes : public MessageBoxes {
public:
    // Owned requests are owned by the view's window, as soon as and as long as it exists.
    Win32MessageBoxes(std::string applicationName, const Win32View& owner)
        : m_applicationName(std::move(applicationName)), m_owner(owner) {}
    BoxAnswer Show(const BoxRequest& request) override;

private:
    std::string m_applicationName;
    const Win32View& m_owner;
};

}  // namespace ardevo::ui::win32
