#pragma once
// CSetupDlg: the main window (dialog 102). Its handlers hand every user action to the
// settings and the core; the window itself only shows and collects.

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/message_box.h"
#include "app/texts.h"
#include "settings/settings.h"
#include "ui/dialog_builder.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ardevo::ui {

class DropDownList;
class LimitedEdit;
class ToolTipSet;

// What the main window needs from outside, so tests can stand in for each piece.
struct SetupServices {
    Profile* profile = nullptr;
    MessageBoxes* boxes = nullptr;
    // Runs the language dialog; returns 1031, 1033 or 0 for no choice.
    std::function<std::int32_t()> chooseLanguage;
    // Ends the process with a status. Must not return in the program; a test's may, and the
    // window then stops what it was doing.
    std::function<void(int)> exitProcess;
    // Probes a COM name (CSerialPort::Probe results) and names the device behind it.
    std::function<int(const std::string&)> probePort;
    // The tooltip of a listed port, given its probe result (a port in use says why).
    std::function<std::string(const std::string&, int)> describePort;
    // The map COM names resolve through; none: the settings' own, over the profile.
    PortMap* ports = nullptr;
};

// Fills the services nobody set with the program's own: the real language dialog, the
// process's exit, the serial port's probe and description through the settings' port map.
SetupServices WithDefaults(SetupServices services, CSettings& settings);

inline constexpr int kAboutCommandId = 16;

class CSetupDlg : public QDialog, public IProgressSink {
    Q_OBJECT
public:
    explicit CSetupDlg(const SetupServices& services, QWidget* parent = nullptr);
    ~CSetupDlg() override;

    // Initialises, then runs the window until it ends; returns its result. A window ended
    // during initialisation returns at once without being shown.
    int DoModal();

    bool OnInitDialog();
    void ApplyLanguage();
    void SetControlText(int controlId, TextId textId, TextId tipTextId);
    void AddToolTip(int controlId, TextId tipTextId);
    void EnableGroup(QWidget* group, bool enable);
    void OnSysCommand(int commandId);
    void OnOK();
    void OnCancel();

    void RefreshControls();
    void UpdateGroupStates();
    void OnSelChangeModel();
    void OnSelChangePort();
    void OnSelChangeBaudrate();
    void OnSelChangeDatabits();
    void OnSelChangeParity();
    void OnSelChangeStopbits();
    void OnSelChangeHandshake();

    void ChooseLanguage();
    void OnChangeLanguage();

    // False when the process was told to end for want of a port.
    bool DiscoverPorts();
    void FillLineLists();
    void FillTemplateList();

    void OnGetHeader();
    void OnSetHeader();
    void SetProgress(std::int32_t position) override;
    bool PumpMessages();

    CSettings& Settings() { return m_settings; }
    QWidget* Control(int id) const { return m_built.Control(id); }
    // The window's context menu, which carries the about item; built on demand.
    std::unique_ptr<QMenu> CreateWindowMenu();
    const ToolTipSet* ToolTips() const { return m_toolTip.get(); }
    // Whether the initialisation ended the window.
    bool EndedDuringInit() const { return m_endedDuringInit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    void BindControls();
    void ConnectMessageMap();
    void CutAboveLabelPrinter();
    void SelectModel(const std::string& text);
    void SelectPort(const std::string& text);
    void SelectBaudrate(std::int32_t value);
    void SelectDatabits(std::int32_t value);
    void SelectParity(std::int32_t code);
    void SelectStopbits(std::int32_t code);
    void SelectHandshake(std::int32_t code);
    void ShowBox(TextId text, BoxIcon icon);
    void InstallIdleHook();
    BoxAnswer Ask(TextId text, BoxIcon icon, BoxButtons buttons);
    BoxAnswer AskText(const std::string& utf8, BoxIcon icon, BoxButtons buttons);
    void ShowTransferFailure(TextId failure);
    void EndDialog(int result);

    SetupServices m_services;
    BuiltDialog m_built;
    QIcon m_icon;
    DropDownList* m_cbModel = nullptr;
    DropDownList* m_cbPort = nullptr;
    DropDownList* m_cbBaud = nullptr;
    DropDownList* m_cbDataBits = nullptr;
    DropDownList* m_cbParity = nullptr;
    DropDownList* m_cbStopBits = nullptr;
    DropDownList* m_cbHandshake = nullptr;
    std::array<LimitedEdit*, 5> m_edHeader{};
    QGroupBox* m_grpHeader = nullptr;
    QGroupBox* m_grpLabelPrinter = nullptr;
    QGroupBox* m_grpPort = nullptr;
    DropDownList* m_cbTemplate = nullptr;
    LimitedEdit* m_edLogoFile = nullptr;
    QRadioButton* m_rbNoLogo = nullptr;
    QRadioButton* m_rbBuiltInLogo = nullptr;
    QRadioButton* m_rbOwnLogo = nullptr;
    CSettings m_settings;
    bool m_refreshing = false;
    std::unique_ptr<ToolTipSet> m_toolTip;
    QProgressBar* m_progress = nullptr;
    QString m_aboutItemText;
    bool m_endedDuringInit = false;
    bool m_processEnding = false;  // the process was told to end for want of a port
    int m_endResult = 0;
};

}  // namespace ardevo::ui
