#pragma once
// The main window's behaviour on the fake view, with everything outside it replaced.

#include <functional>
#include <memory>
#include <string>

#include "fake_view.h"
#include "stand_ins.h"
#include "ui/dialog_templates.h"
#include "ui/setup_dlg.h"

namespace ardevo::test {

struct DialogRig : StandIns {
    std::unique_ptr<FakeView> view;
    std::unique_ptr<ui::CSetupDlg> dlg;
    int dialogsRun = 0;
    std::function<void(FakeView&, ui::DialogHandler&)> whileDialogOpen;
    HeaderSetForm headerSetForm = HeaderSetForm::Lf;  // as the front end would give it
    PortMap* portMap = nullptr;                       // when set, the window's map

    explicit DialogRig(std::int32_t language = kLanguageEnglish) : StandIns(language) {
        standInAbout = true;
    }

    // Builds the window and runs its initialisation.
    ui::CSetupDlg& Start() {
        g_languageId = 0;
        dlg.reset();
        view = std::make_unique<FakeView>(ui::MainDialogTemplate());
        ui::SetupServices services = Services();
        services.headerSetForm = headerSetForm;
        if (portMap != nullptr) {
            services.ports = portMap;
        }
        // A dialog the window runs comes up on a fake view of its own, for the test to work.
        services.runDialog = [this](const ui::DialogTemplate& dialogTemplate, const auto& make) {
            FakeView sub(dialogTemplate);
            const std::unique_ptr<ui::DialogHandler> handler = make(sub);
            sub.handler = handler.get();
            handler->OnInitDialog();
            ++dialogsRun;
            if (whileDialogOpen) {
                whileDialogOpen(sub, *handler);
            }
        };
        dlg = std::make_unique<ui::CSetupDlg>(*view, services);
        view->handler = dlg.get();
        dlg->OnInitDialog();
        // Shown and painted at once, as a front end's window is after its initialisation.
        if (!dlg->EndedDuringInit()) {
            dlg->OnShown();
        }
        return *dlg;
    }

    // The window with a command-family model on a port that is not there ("NOPORT"): what it
    // does before, or instead of, reaching a balance.
    ui::CSetupDlg& StartWithoutPort() {
        profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        profile.WriteProfileString("COMSettings", "COMPort", "NOPORT");
        return Start();
    }

    std::string Text(int id) const { return view->GetWindowText(id); }
    bool Enabled(int id) const { return view->IsWindowEnabled(id); }
};

}  // namespace ardevo::test
