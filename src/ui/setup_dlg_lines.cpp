// CSetupDlg's line-settings controls: the user's picks, and the lists brought in line with
// the stored settings.
#include <string>

#include "serial/param_names.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"

namespace ardevo::ui {

// Arrow keys and type-ahead on the closed list walk through the models; the question waits
// until the list closes or loses the focus, so it comes once, and keys meant for the list
// never answer it.
void CSetupDlg::OnSelChangeModel() {
    if (m_refreshing) {
        return;
    }
    m_modelPending = true;
}

void CSetupDlg::OnModelSettled() {
    if (!m_modelPending || m_refreshing) {
        return;
    }
    m_modelPending = false;
    const BoxAnswer answer = Ask(kTextUseModelDefaults, BoxIcon::Question, BoxButtons::YesNo);
    m_settings.StoreModel(m_cbModel.GetWindowText(), answer == BoxAnswer::Yes);
    RefreshControls();
}

void CSetupDlg::OnSelChangePort() {
    if (m_refreshing) {
        return;
    }
    m_settings.StorePort(m_cbPort.GetWindowText());
    // Read and Write follow the pick at once: a first start picks the model, then the port.
    UpdateGroupStates();
}

void CSetupDlg::OnSelChangeBaudrate() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreBaudrate(LeadingInt(m_cbBaud.GetWindowText()));
}

void CSetupDlg::OnSelChangeDatabits() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreDatabits(LeadingInt(m_cbDataBits.GetWindowText()));
}

void CSetupDlg::OnSelChangeParity() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreParity(UiParamCode(kParamParity, m_cbParity.GetWindowText()));
}

void CSetupDlg::OnSelChangeStopbits() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreStopbits(UiParamCode(kParamStopbits, m_cbStopBits.GetWindowText()));
}

void CSetupDlg::OnSelChangeHandshake() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreHandshake(UiParamCode(kParamHandshake, m_cbHandshake.GetWindowText()));
}

void CSetupDlg::RefreshControls() {
    m_refreshing = true;
    m_modelPending = false;
    // With no model stored the list shows none, rather than a first model nothing chose.
    if (m_settings.GetModel().empty()) {
        m_cbModel.SetCurSel(-1);
    }
    SelectModel(m_settings.GetModel());
    SelectPort(m_settings.GetPort());
    SelectBaudrate(m_settings.GetBaudrate());
    SelectDatabits(m_settings.GetDatabits());
    SelectParity(m_settings.GetParity());
    SelectStopbits(m_settings.GetStopbits());
    SelectHandshake(m_settings.GetHandshake());
    for (Edit& edit : m_edHeader) {
        edit.LimitText(m_settings.GetMaxHeaderLength());
    }
    FillTemplateList();
    UpdateGroupStates();
    ShowModelHint();
    FitSelectionTips();
    m_refreshing = false;
}

void CSetupDlg::UpdateGroupStates() {
    const BalanceModel* model = m_settings.CurrentModel();
    const bool haveModelText = !m_cbModel.GetWindowText().empty();
    // A port shown as not connected cannot be read or written.
    const int port = m_ports.IndexOf(m_cbPort.GetWindowText());
    const bool havePort = port >= 0 && m_ports.Ports()[static_cast<std::size_t>(port)].present;
    EnableGroup(m_grpPort, haveModelText);
    const bool ready = model != nullptr && haveModelText && havePort;
    EnableGroup(m_grpHeader, ready && model->GetHeader != nullptr && model->SetHeader != nullptr);
    EnableGroup(m_grpLabelPrinter, ready && model->LabelPrinter != nullptr);
}

// A refresh brings the groups in line once, after every list is set: each pass walks every
// control of the dialog.
void CSetupDlg::SelectModel(const std::string& text) {
    // An empty text would select the first entry, which nothing stored.
    if (!text.empty()) {
        m_cbModel.SelectString(text);
    }
    if (!m_refreshing) {
        UpdateGroupStates();
    }
}

void CSetupDlg::SelectPort(const std::string& text) {
    ShowPort(text);
    if (!m_refreshing) {
        UpdateGroupStates();
    }
}

void CSetupDlg::SelectBaudrate(std::int32_t value) {
    m_cbBaud.SelectString(std::to_string(value));
}

void CSetupDlg::SelectDatabits(std::int32_t value) {
    m_cbDataBits.SelectString(std::to_string(value));
}

void CSetupDlg::SelectParity(std::int32_t code) {
    m_cbParity.SelectString(UiParamText(kParamParity, code));
}

void CSetupDlg::SelectStopbits(std::int32_t code) {
    m_cbStopBits.SelectString(UiParamText(kParamStopbits, code));
}

void CSetupDlg::SelectHandshake(std::int32_t code) {
    m_cbHandshake.SelectString(UiParamText(kParamHandshake, code));
}

}  // namespace ardevo::ui
