#pragma once
// CSetupDlg: the main window's behaviour (dialog 102), toolkit-neutral. Its handlers hand every
// user action to the settings and the core; the view shows and collects, addressed by control
// id. The Qt window and the Win32 window are views of this one behaviour.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "app/text_ids.h"
#include "audit/run_trail.h"
#include "audit/trail_recorder.h"
#include "balance/header_set.h"
#include "balance/verify.h"
#include "diagnostics/traffic_trace_file.h"
#include "serial/port_list.h"
#include "settings/settings.h"
#include "ui/controls.h"
#include "ui/dialog_templates.h"
#include "ui/dialog_view.h"
#include "ui/file_dialogs.h"

namespace ardevo::ui {

// What the main window needs from outside, so tests can stand in for each piece.
struct SetupServices {
    Profile* profile = nullptr;
    MessageBoxes* boxes = nullptr;
    // Runs the language dialog; returns 1031, 1033 or 0 for no choice. The front end's.
    std::function<std::int32_t()> chooseLanguage;
    // Shows the about box modally. The front end's.
    std::function<void()> showAbout;
    // Ends the process with a status. Must not return in the program; a test's may, and the
    // window then stops what it was doing.
    std::function<void(int)> exitProcess;
    // Probes a COM name (CSerialPort::Probe results) and names the device behind it.
    std::function<int(const std::string&)> probePort;
    // The tooltip of a listed port, given its probe result (a port in use says why).
    std::function<std::string(const std::string&, int)> describePort;
    // Whether a device stands behind a COM name now, looked at without opening it, and the
    // device's short text for the open port list ("USB serial (FT232R)").
    std::function<bool(const std::string&)> portPresent;
    std::function<std::string(const std::string&)> portDevice;
    // The platform's file dialogs: header sets, the history's export, the traffic log. The
    // front end's; without them the window offers none of these files.
    FileDialogs* files = nullptr;
    // The machine's policy, read for every write so that an administrator's change holds from
    // the next one; none: this machine's own.
    std::function<audit::Policy()> policy;
    // Where this user's own trail is, used unless the policy names a directory for every
    // user; none: the user's default place.
    std::optional<std::string> ownTrail;
    // Runs a dialog of the front end's modally: a view of the template, with the handler the
    // factory makes for it. The front end's.
    std::function<void(const DialogTemplate&,
                       const std::function<std::unique_ptr<DialogHandler>(DialogView&)>&)>
        runDialog;
    // The map COM names resolve through; none: the settings' own, over the profile.
    PortMap* ports = nullptr;
    // The local time of day as the status line shows it ("10:41"); none: the system clock's.
    std::function<std::string()> timeOfDay;
    // How saved header sets end their rows: the platform's own text files. The front end's.
    HeaderSetForm headerSetForm = HeaderSetForm::Lf;
};

// The status line's parts that are not empty, with a middle dot between them.
std::string StatusLineText(const std::vector<std::string>& parts);
// The local time of day, hours and minutes ("10:41").
std::string LocalTimeOfDay();

// Fills the services nobody set that need no window: the process's exit, the serial port's
// probe and description through the settings' port map. The language dialog and the about box
// are the front end's to give.
SetupServices WithDefaults(SetupServices services, CSettings& settings);

inline constexpr int kAboutCommandId = 16;
// The window menu's other items; system commands keep their low four bits clear.
inline constexpr int kOpenHeaderSetCommandId = 32;
inline constexpr int kSaveHeaderSetCommandId = 64;
inline constexpr int kHistoryCommandId = 80;
// The port list looks for devices that came or went this often, and whenever the window is
// activated or the platform reports a device change.
inline constexpr int kPortTimerId = 1;
inline constexpr int kPortLookMs = 3000;
// The section of the profile that keeps the header-set dialogs' folder ("LastFolder").
inline constexpr const char* kSectionHeaderSets = "HeaderSets";
inline constexpr int kLogTrafficCommandId = 48;

class CSetupDlg : public DialogHandler, public IProgressSink {
public:
    CSetupDlg(DialogView& view, const SetupServices& services);
    ~CSetupDlg() override;
    CSetupDlg(const CSetupDlg&) = delete;
    CSetupDlg& operator=(const CSetupDlg&) = delete;

    // DialogHandler: the message map.
    bool OnInitDialog() override;
    void OnCommand(int controlId, Notification notification) override;
    void OnSysCommand(int commandId) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;
    void OnActivate() override;
    void OnDeviceChange() override;
    void OnShown() override;

    void ApplyLanguage();
    void SetControlText(int controlId, TextId textId, TextId tipTextId);
    void AddToolTip(int controlId, TextId tipTextId);
    void EnableGroup(int groupId, bool enable);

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

    // False when the process was told to end for want of a port. Before the window has shown,
    // only looks at the names; the ports are opened once it has (ProbePorts).
    bool DiscoverPorts();
    void FillLineLists();
    void FillTemplateList();

    // Looks at the ports again without opening the listed ones, and updates the port list
    // when names came or went; keeps the selection and the stored port.
    void RefreshPortList();

    void OnGetHeader();
    void OnSetHeader();
    void OnOpenHeaderSet();
    void OnSaveHeaderSet();
    // The header history: the audit trail as a list, whose "before" lines can come back.
    void OnHistory();
    // Whether a header field differs from what was last read from or written to the balance
    // (from empty, before the first transfer).
    bool HeaderLinesChanged() const;
    // "Log traffic...": every transfer from now on goes into the file the person names.
    void OnLogTraffic();
    void SetProgress(std::int32_t position) override;
    // Shows a notice of the program's own in the status line, until the next transfer (a
    // policy that overrules a setting, say).
    void ShowNotice(const std::string& utf8);
    bool PumpMessages();

    CSettings& Settings() { return m_settings; }
    // Whether the initialisation ended the window, and with which result.
    bool EndedDuringInit() const { return m_endedDuringInit; }
    int EndResult() const { return m_endResult; }

private:
    void SelectModel(const std::string& text);
    void SelectPort(const std::string& text);
    void SelectBaudrate(std::int32_t value);
    void SelectDatabits(std::int32_t value);
    void SelectParity(std::int32_t code);
    void SelectStopbits(std::int32_t code);
    void SelectHandshake(std::int32_t code);
    void InstallIdleHook();
    BoxAnswer Ask(TextId text, BoxIcon icon, BoxButtons buttons);
    BoxAnswer AskText(const std::string& utf8, BoxIcon icon, BoxButtons buttons);
    void ShowTransferFailure(TextId failure);
    void EndDialog(int result);
    // Asks before typed lines are lost; true when the window may end.
    bool MayEnd();
    void OnModelSettled();
    void FillPortList();
    // Opens every name once, as the first listing of a shown window does, and lists what it
    // found; keeps the selection.
    void ProbePorts();
    void ShowListedPorts(const std::string& selected);
    void ShowPort(const std::string& name);
    void TakeFirstPortIfNoneStored(bool portStored);
    PortSurvey Survey() const;
    void ApplyMnemonics();
    void TextMenuItems();
    void FitTexts();
    void FitSelectionTips();
    void ShowModelHint();
    void RememberTransferred(const HeaderLines& lines);
    void SayIfNotRecorded(const audit::TrailRecorder& recorder);
    void ShowWriteEnd(const HeaderLines& sent, const WriteResult& result);
    WriteResult Write(audit::RunTrail& trail, const std::optional<std::string>& reason,
                      const BalanceModel& model, const HeaderLines& lines,
                      const WriteOptions& options);
    audit::Policy MachinePolicy() const;
    std::string OwnTrail() const;
    // The trail the window's writes go to now, and the history shows.
    audit::TrailChoice TrailNow() const;
    bool MayRecord(audit::RunTrail& trail);
    bool AskReason(const audit::Policy& policy, std::optional<std::string>& reason);
    void SayPolicyOnce();
    bool BackupFailed(const BalanceModel& model, const WriteResult& result) const;
    bool AskNoBackup();
    void ShowMismatch(const HeaderLines& sent, const WriteOutcome& outcome);
    bool LinesToSend(HeaderLines& lines, bool& marked);
    void ShowStatus(std::function<std::string()> outcome, const std::string& identity);
    void RepeatStatus();
    void ShowReadStatus(const std::string& identity);
    void ShowWriteStatus(const WriteResult& result);
    void ShowFailureStatus(TextId failure, const std::string& identity);
    std::string HeaderSetFolder() const;
    void RememberHeaderSetFolder(const std::string& path);
    void ShowHeaderSetProblem(const HeaderSetRead& read, const std::string& path);
    void SayNotKept();

    DialogView& m_view;
    SetupServices m_services;
    ComboBox m_cbModel;
    ComboBox m_cbPort;
    ComboBox m_cbBaud;
    ComboBox m_cbDataBits;
    ComboBox m_cbParity;
    ComboBox m_cbStopBits;
    ComboBox m_cbHandshake;
    std::array<Edit, 5> m_edHeader;
    int m_grpHeader;
    int m_grpLabelPrinter;
    int m_grpPort;
    ComboBox m_cbTemplate;
    ProgressCtrl m_progress;
    CSettings m_settings;
    // After m_settings: it leaves the settings' port before the port goes.
    std::unique_ptr<TrafficTraceFile> m_traffic;
    bool m_refreshing = false;
    bool m_shown = false;         // the window has painted its first frame
    bool m_probePending = false;  // the names are listed, their ports not opened yet
    // A model picked by keys or in the open list waits here until the pick settles.
    bool m_modelPending = false;
    PortList m_ports;
    std::map<int, std::string> m_listTips;     // a list's tooltip as last registered
    std::array<std::string, 5> m_transferred;  // UTF-8, what the balance was last known to hold
    std::function<std::string()> m_status;     // the status line in the current language
    bool m_initialising = false;
    bool m_endedDuringInit = false;
    bool m_processEnding = false;  // the process was told to end for want of a port
    bool m_toldNotKept = false;    // the person was told a setting could not be written
    int m_endResult = 0;
};

}  // namespace ardevo::ui
