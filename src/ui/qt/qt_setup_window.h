#pragma once
// The main window on Qt: dialog 102 built from its template, with CSetupDlg's behaviour inside.

#include <QSocketNotifier>
#include <memory>

#include "serial/device_events.h"
#include "ui/qt/qt_dialog_view.h"
#include "ui/qt/qt_file_dialogs.h"
#include "ui/setup_dlg.h"

namespace ardevo::ui {

class QtSetupWindow : public QtDialogView {
    Q_OBJECT
public:
    // Services nobody set get the program's own, the Qt language dialog and about box among
    // them.
    explicit QtSetupWindow(const SetupServices& services, QWidget* parent = nullptr);
    ~QtSetupWindow() override;

    // Initialises, then runs the window until it ends; returns its result.
    int DoModal() { return RunModeless(m_dlg); }
    // Initialises without showing.
    void OnInitDialog() { InitDialog(m_dlg); }

    CSetupDlg& Dlg() { return m_dlg; }
    CSettings& Settings() { return m_dlg.Settings(); }

    void LanguageApplied(std::int32_t languageId) override;

private:
    void BindBuddies();
    void WatchDevices();

    QtFileDialogs m_files;
    std::unique_ptr<DeviceEvents> m_deviceEvents;
    std::unique_ptr<QSocketNotifier> m_deviceNotifier;  // goes before the events it watches
    CSetupDlg m_dlg;
};

}  // namespace ardevo::ui
