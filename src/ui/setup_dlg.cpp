#include "ui/setup_dlg.h"

#include <span>

#include "app/text_format.h"
#include "balance/models.h"
#include "ui/dialog_templates.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

struct TextRow {
    int controlId;
    TextId textId;
};

constexpr TextRow kPortAndHeaderTexts[] = {
    {kPortGroupId, kTextPortGroup},         {kModelLabelId, kTextModelLabel},
    {kPortLabelId, kTextPortLabel},         {kBaudLabelId, kTextBaudLabel},
    {kDataBitsLabelId, kTextDataBitsLabel}, {kParityLabelId, kTextParityLabel},
    {kStopBitsLabelId, kTextStopBitsLabel}, {kHandshakeLabelId, kTextHandshakeLabel},
    {kHeaderGroupId, kTextHeaderGroup},
};

// The port list has no tip of its own: it shows the model list's.
constexpr TextRow kToolTips[] = {
    {kPortListId, kTipModel},    {kBaudListId, kTipBaud},         {kDataBitsListId, kTipDataBits},
    {kParityListId, kTipParity}, {kStopBitsListId, kTipStopBits}, {kHandshakeListId, kTipHandshake},
    {kModelListId, kTipModel},
};

constexpr TextRow kLabelPrinterTexts[] = {
    {kLabelPrinterGroupId, kTextLabelPrinterGroup},
    {kTemplateLabelId, kTextTemplateLabel},
    {kWriteTemplateId, kTextWriteTemplate},
    {kInitialiseBalanceId, kTextInitialiseBalance},
    {kInitialisePrinterId, kTextInitialisePrinter},
    {kLogoLabelId, kTextLogoLabel},
    {kNoLogoRadioId, kTextNoLogo},
    {kZolmLogoRadioId, kTextZolmLogo},
    {kOwnLogoRadioId, kTextOwnLogo},
    {kBrowseId, kTextBrowse},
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
    constexpr TextRow kButtonTips[] = {{kGetId, kTipGet}, {kSetId, kTipSet}};
    const TextId tip = Find(kToolTips, controlId);
    return tip != 0 ? tip : Find(kButtonTips, controlId);
}

TextId MainTextId(int controlId) {
    constexpr TextRow kButtons[] = {{kGetId, kTextGet}, {kSetId, kTextSet}};
    const TextId text = Find(kPortAndHeaderTexts, controlId);
    return text != 0 ? text : Find(kButtons, controlId);
}

CSetupDlg::CSetupDlg(DialogView& view, const SetupServices& services)
    : m_view(view),
      m_services(services),
      m_cbModel(view, kModelListId),
      m_cbPort(view, kPortListId),
      m_cbBaud(view, kBaudListId),
      m_cbDataBits(view, kDataBitsListId),
      m_cbParity(view, kParityListId),
      m_cbStopBits(view, kStopBitsListId),
      m_cbHandshake(view, kHandshakeListId),
      m_edHeader{Edit(view, kHeaderLine1Id), Edit(view, kHeaderLine2Id), Edit(view, kHeaderLine3Id),
                 Edit(view, kHeaderLine4Id), Edit(view, kHeaderLine5Id)},
      m_grpHeader(kHeaderGroupId),
      m_grpLabelPrinter(kLabelPrinterGroupId),
      m_grpPort(kPortGroupId),
      m_cbTemplate(view, kTemplateListId),
      m_progress(view, kProgressId),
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
        {kChangeLanguageId, Notification::Clicked, &CSetupDlg::OnChangeLanguage},
        {kGetId, Notification::Clicked, &CSetupDlg::OnGetHeader},
        {kSetId, Notification::Clicked, &CSetupDlg::OnSetHeader},
        {kModelListId, Notification::SelChange, &CSetupDlg::OnSelChangeModel},
        {kPortListId, Notification::SelChange, &CSetupDlg::OnSelChangePort},
        {kBaudListId, Notification::SelChange, &CSetupDlg::OnSelChangeBaudrate},
        {kDataBitsListId, Notification::SelChange, &CSetupDlg::OnSelChangeDatabits},
        {kParityListId, Notification::SelChange, &CSetupDlg::OnSelChangeParity},
        {kStopBitsListId, Notification::SelChange, &CSetupDlg::OnSelChangeStopbits},
        {kHandshakeListId, Notification::SelChange, &CSetupDlg::OnSelChangeHandshake},
        // A model picked with the keys on the closed list, or in the open one, is asked
        // about once the pick settles, not at every step.
        {kModelListId, Notification::CloseUp, &CSetupDlg::OnModelSettled},
        {kModelListId, Notification::KillFocus, &CSetupDlg::OnModelSettled},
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
    const std::string aboutText = GetTextUtf8(kTextAboutItem, desktop);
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
    SetControlText(kGetId, kTextGet, kTipGet);
    SetControlText(kSetId, kTextSet, kTipSet);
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
    const std::string path = m_services.files->Ask(SaveRequest(
        UiText(kTextLogTrafficTitle), "ardevo-traffic.txt", UiText(kTextTrafficLogFilter), "txt"));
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
