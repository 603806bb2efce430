#include "ui/setup_dlg.h"

#include <span>

#include "app/text_format.h"
#include "balance/models.h"
#include "ui/dialog_templates.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

constexpr TextId kTextSettingsNotKept = 3101;

struct TextRow {
    int controlId;
    TextId textId;
};

constexpr TextRow kPortAndHeaderTexts[] = {
    {1002, 102}, {1001, 103}, {1003, 200}, {1004, 201}, {1026, 202},
    {1005, 203}, {1006, 204}, {1007, 205}, {1013, 206},
};

constexpr TextRow kToolTips[] = {
    {1008, 2000}, {1009, 2001}, {1025, 2003}, {1010, 2002},
    {1011, 2004}, {1012, 2005}, {1000, 2000},
};

constexpr TextRow kLabelPrinterTexts[] = {
    {1030, 118}, {1029, 119}, {1038, 120}, {1039, 131}, {1040, 115},
    {1037, 121}, {1031, 122}, {1035, 123}, {1036, 124}, {1034, 125},
};

TextId Find(std::span<const TextRow> rows, int controlId) {
    for (const TextRow& row : rows) {
        if (row.controlId == controlId) {
            return row.textId;
        }
    }
    return 0;
}

bool Inside(const ControlRect& inner, const ControlRect& outer) {
    // Shared edges count as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

TextId MainToolTipId(int controlId) {
    constexpr TextRow kButtonTips[] = {{1018, 2006}, {1024, 2007}};
    const TextId tip = Find(kToolTips, controlId);
    return tip != 0 ? tip : Find(kButtonTips, controlId);
}

TextId MainTextId(int controlId) {
    constexpr TextRow kButtons[] = {{1018, 207}, {1024, 208}};
    const TextId text = Find(kPortAndHeaderTexts, controlId);
    return text != 0 ? text : Find(kButtons, controlId);
}

CSetupDlg::CSetupDlg(DialogView& view, const SetupServices& services)
    : m_view(view),
      m_services(services),
      m_cbModel(view, 1000),
      m_cbPort(view, 1008),
      m_cbBaud(view, 1009),
      m_cbDataBits(view, 1025),
      m_cbParity(view, 1010),
      m_cbStopBits(view, 1011),
      m_cbHandshake(view, 1012),
      m_edHeader{Edit(view, 1014), Edit(view, 1016), Edit(view, 1020), Edit(view, 1022),
                 Edit(view, 1027)},
      m_grpHeader(1013),
      m_grpLabelPrinter(1030),
      m_grpPort(1002),
      m_cbTemplate(view, 1019),
      m_progress(view, 1041),
      m_settings(*m_services.profile) {
    m_services = WithDefaults(m_services, m_settings);
    m_settings.OnFirstProfileWriteFailure([this] { SayNotKept(); });
}

CSetupDlg::~CSetupDlg() {
    // The port's idle hook reaches into the view, which may go before the settings do.
    m_settings.GetSerialPort().SetIdleHook(nullptr);
}

// The message map: every control that answers the user, in one place. A list's handler hears
// only a user's pick; selecting from the program does not come here.
void CSetupDlg::OnCommand(int controlId, Notification notification) {
    using Handler = void (CSetupDlg::*)();
    struct Entry {
        int controlId;
        Notification notification;
        Handler handler;
    };
    static constexpr Entry kMessageMap[] = {
        {4, Notification::Clicked, &CSetupDlg::OnChangeLanguage},
        {1018, Notification::Clicked, &CSetupDlg::OnGetHeader},
        {1024, Notification::Clicked, &CSetupDlg::OnSetHeader},
        {1000, Notification::SelChange, &CSetupDlg::OnSelChangeModel},
        {1008, Notification::SelChange, &CSetupDlg::OnSelChangePort},
        {1009, Notification::SelChange, &CSetupDlg::OnSelChangeBaudrate},
        {1025, Notification::SelChange, &CSetupDlg::OnSelChangeDatabits},
        {1010, Notification::SelChange, &CSetupDlg::OnSelChangeParity},
        {1011, Notification::SelChange, &CSetupDlg::OnSelChangeStopbits},
        {1012, Notification::SelChange, &CSetupDlg::OnSelChangeHandshake},
        // A model picked with the keys on the closed list, or in the open one, is asked
        // about once the pick settles, not at every step.
        {1000, Notification::CloseUp, &CSetupDlg::OnModelSettled},
        {1000, Notification::KillFocus, &CSetupDlg::OnModelSettled},
    };
    for (const Entry& entry : kMessageMap) {
        if (entry.controlId == controlId && entry.notification == notification) {
            (this->*entry.handler)();
            break;
        }
    }
    if (notification == Notification::SelChange) {
        FitSelectionTips();
    }
}

bool CSetupDlg::OnInitDialog() {
    m_initialising = true;
    // The about item speaks the desktop's language, whatever the interface language.
    const std::int32_t desktop = DesktopLanguage();
    // The window's own items speak the interface language once it is known (ApplyLanguage).
    m_view.AppendMenuItem(kOpenHeaderSetCommandId, GetTextUtf8(kTextOpenHeaderSet, desktop), 'O',
                          true);
    m_view.AppendMenuItem(kSaveHeaderSetCommandId, GetTextUtf8(kTextSaveHeaderSet, desktop), 'S',
                          false);
    m_view.AppendMenuItem(kHistoryCommandId, GetTextUtf8(kTextHistory, desktop), 0, false);
    const std::string aboutText = GetTextUtf8(101, desktop);
    if (!aboutText.empty()) {
        m_view.AppendSystemMenuItem(kAboutCommandId, aboutText);
    }
    if (m_services.files != nullptr) {
        m_view.AppendSystemMenuItem(kLogTrafficCommandId,
                                    GetTextUtf8(kTextLogTraffic, DesktopLanguage()));
    }
    m_view.SetSmallIcon(kIconApplication);
    m_settings.SetProgressSink(this);
    m_settings.SetMessageBoxes(m_services.boxes);
    InstallIdleHook();
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    PumpMessages();
    m_view.CutAbove(m_grpLabelPrinter);

    g_languageId = m_services.profile->GetProfileInt(kSectionLocale, "LanguageID", 0);
    if (g_languageId == 0) {
        ChooseLanguage();
        if (g_languageId == 0) {
            EndDialog(0);
        }
    }
    ApplyLanguage();
    if (m_processEnding) {
        EndDialog(0);
        m_initialising = false;
        return true;
    }
    const bool portStored =
        !m_services.profile->GetProfileString(kSectionCom, kEntryPort, "").empty();
    m_settings.Load();
    TakeFirstPortIfNoneStored(portStored);
    RefreshControls();
    SayPolicyOnce();
    m_view.SetTimer(kPortTimerId, kPortLookMs);
    m_view.SetFocus(m_cbModel.Id());
    m_initialising = false;
    return true;
}

void CSetupDlg::EndDialog(int result) {
    if (m_initialising) {
        m_endedDuringInit = true;
        m_endResult = result;
    }
    m_view.EndDialog(result);
}

// A setting the profile did not take still holds for this run; the person hears of it once,
// however many writes fail after.
void CSetupDlg::SayNotKept() {
    if (m_toldNotKept) {
        return;
    }
    m_toldNotKept = true;
    Ask(kTextSettingsNotKept, BoxIcon::Warning, BoxButtons::Ok);
}

void CSetupDlg::ApplyLanguage() {
    m_view.CreateToolTips();
    for (const TextRow& row : kPortAndHeaderTexts) {
        SetControlText(row.controlId, row.textId, 0);
    }
    ApplyMnemonics();
    SetControlText(1018, 207, 2006);
    SetControlText(1024, 208, 2007);
    for (const TextRow& row : kToolTips) {
        AddToolTip(row.controlId, row.textId);
    }
    for (const TextRow& row : kLabelPrinterTexts) {
        SetControlText(row.controlId, row.textId, 0);
    }
    TextMenuItems();
    RepeatStatus();
    m_view.LanguageApplied(g_languageId);
    for (ComboBox* list : {&m_cbModel, &m_cbPort, &m_cbBaud, &m_cbDataBits, &m_cbParity,
                           &m_cbStopBits, &m_cbHandshake}) {
        list->ResetContent();
    }
    for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
        m_cbModel.AddString(row->Name);
    }
    FillTemplateList();
    if (!DiscoverPorts()) {
        return;
    }
    FillLineLists();
    FitTexts();
    m_view.ActivateToolTips(true);
}

// The window's own menu items and their shortcuts' names follow the interface language; the
// about item beside them keeps the desktop's, as the system menu always had it.
void CSetupDlg::TextMenuItems() {
    const TextRow items[] = {{kOpenHeaderSetCommandId, kTextOpenHeaderSet},
                             {kSaveHeaderSetCommandId, kTextSaveHeaderSet},
                             {kHistoryCommandId, kTextHistory},
                             {kLogTrafficCommandId, kTextLogTraffic}};
    for (const TextRow& item : items) {
        if (item.controlId != kLogTrafficCommandId || m_services.files != nullptr) {
            m_view.SetMenuItemText(item.controlId, UiText(item.textId));
        }
    }
}

void CSetupDlg::SetControlText(int controlId, TextId textId, TextId tipTextId) {
    m_view.SetWindowText(controlId, UiText(textId));
    if (tipTextId != 0) {
        AddToolTip(controlId, tipTextId);
    }
}

void CSetupDlg::AddToolTip(int controlId, TextId tipTextId) {
    m_view.AddToolTip(controlId, UiText(tipTextId));
}

// Membership follows from geometry alone: every control of the template whose rectangle lies
// inside the group's, the group box itself included.
void CSetupDlg::EnableGroup(int groupId, bool enable) {
    m_view.EnableWindow(groupId, enable);
    const ControlRect area = m_view.GetWindowRect(groupId);
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.id != kNoControlId && Inside(m_view.GetWindowRect(control.id), area)) {
            m_view.EnableWindow(control.id, enable);
        }
    }
}

void CSetupDlg::OnSysCommand(int commandId) {
    switch (commandId & 0xFFF0) {
        case kAboutCommandId:
            if (m_services.showAbout) {
                m_services.showAbout();
            }
            break;
        case kOpenHeaderSetCommandId:
            OnOpenHeaderSet();
            break;
        case kSaveHeaderSetCommandId:
            OnSaveHeaderSet();
            break;
        case kHistoryCommandId:
            OnHistory();
            break;
        case kLogTrafficCommandId:
            OnLogTraffic();
            break;
        default:
            break;
    }
}

void CSetupDlg::OnLogTraffic() {
    if (m_services.files == nullptr) {
        return;
    }
    FileRequest request;
    request.save = true;
    request.title = UiText(kTextLogTrafficTitle);
    request.fileName = "ardevo-traffic.txt";
    request.filter = UiText(kTextTrafficLogFilter);
    request.suffix = "txt";
    const std::string path = m_services.files->Ask(request);
    if (path.empty()) {
        return;  // the traffic goes on where it went
    }
    auto traffic = std::make_unique<TrafficTraceFile>();
    if (const auto problem = traffic->Open(path, "ardevo")) {
        AskText(problem->Text(), BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    m_traffic = std::move(traffic);  // the file before ends here
    m_traffic->Listen(m_settings.GetSerialPort());
}

// Enter, Escape and the close command end the window as before, unless typed lines would be
// lost and the user says no.
void CSetupDlg::OnOK() {
    if (MayEnd()) {
        m_view.EndDialog(kIdOk);
    }
}

void CSetupDlg::OnCancel() {
    if (MayEnd()) {
        m_view.EndDialog(kIdCancel);
    }
}

bool CSetupDlg::MayEnd() {
    // A model picked with the keys counts before the window goes, as it always did.
    OnModelSettled();
    if (!HeaderLinesChanged()) {
        return true;
    }
    BoxRequest request;
    request.text = UiText(kTextUnsavedLines);
    request.icon = BoxIcon::Question;
    request.buttons = BoxButtons::YesNo;
    request.noByDefault = true;  // Enter twice must not lose typed lines
    return m_services.boxes->Show(request) == BoxAnswer::Yes;
}

}  // namespace ardevo::ui
