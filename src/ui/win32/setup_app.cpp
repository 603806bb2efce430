#include "ui/win32/setup_app.h"

#include "ui/win32/common_controls.h"

#include "app/win32/utf16.h"
#include "settings/user_profile.h"
#include "ui/about_dlg.h"
#include "ui/language_dlg.h"
#include "ui/program_name.h"
#include "ui/setup_dlg.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/win32_file_dialogs.h"
#include "ui/win32/win32_view.h"

namespace ardevo::ui::win32 {

using ardevo::win32::Utf8FromWide;

std::string ApplicationName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring base = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) {
        base.resize(dot);
    }
    return Utf8FromWide(base);
}

std::int32_t RunLanguageDialog(HINSTANCE module, HWND owner) {
    std::int32_t choice = 0;
    Win32View view(module, LanguageDialogTemplate());
    CLanguageDlg dialog(view, &choice);
    view.RunModal(dialog, owner);
    return choice;
}

void ShowAboutBox(HINSTANCE module, HWND owner) {
    Win32View view(module, AboutDialogTemplate());
    CAboutDlg dialog(view);
    view.RunModal(dialog, owner);
}

namespace {

// The main window while it is on the screen; at the first start the language dialog comes
// before it and stands on its own, with its own taskbar button.
HWND ShownWindow(const Win32View& view) {
    return view.Window() != nullptr && IsWindowVisible(view.Window()) ? view.Window() : nullptr;
}

// The dialog running innermost: a file dialog asked for from the history belongs to the
// history, so that closing it gives the input back to the history alone, not to the main
// window behind it.
HWND InnermostWindow(const Win32View& view) {
    return RunningViews().empty() ? view.Window() : RunningViews().back()->Window();
}

}  // namespace

int RunApplication(HINSTANCE module) {
    // The progress bar, the tooltips and the list view come from here.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string file = ApplicationName();
    const auto profile = OpenUserProfile(SettingsNameFor(file));
    Win32View view(module, MainDialogTemplate());
    Win32MessageBoxes boxes(BoxCaptionFor(file), view);
    Win32FileDialogs files([&view] { return InnermostWindow(view); });
    SetupServices services;
    services.profile = profile.get();
    services.boxes = &boxes;
    services.files = &files;
    services.chooseLanguage = [module, &view] {
        return RunLanguageDialog(module, ShownWindow(view));
    };
    services.showAbout = [module, &view] { ShowAboutBox(module, ShownWindow(view)); };
    services.runDialog = [module, &view](const DialogTemplate& dialogTemplate, const auto& make) {
        Win32View sub(module, dialogTemplate);
        const std::unique_ptr<DialogHandler> handler = make(sub);
        sub.RunModal(*handler, view.Window());
    };
    services.headerSetForm = HeaderSetForm::CrLfAndBom;
    CSetupDlg dialog(view, services);
    view.RunModal(dialog);
    return 0;
}

}  // namespace ardevo::ui::win32
