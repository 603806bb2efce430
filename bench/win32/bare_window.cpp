// The floor under the window's start-up: ardevo.exe's own dialog template, with its resources,
// shown by the system with none of the program's behaviour (no texts, lists, tooltips, pictures
// or settings). What this costs over the minimal dialog is the price of the controls themselves.
#include "ui/win32/common_controls.h"

#include "ui/dialog_templates.h"
#include "ui/win32/dialog_template.h"

#include "bare_dialog.h"

int WINAPI WinMain(HINSTANCE module, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const ardevo::ui::win32::DialogTemplateBytes bytes(ardevo::ui::MainDialogTemplate());
    DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(bytes.Data()), nullptr,
                            &ardevo::bench::BareDialogProc, 0);
    return 0;
}
