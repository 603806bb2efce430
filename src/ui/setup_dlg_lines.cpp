// CSetupDlg's line-settings controls: the user's picks, and the lists brought in line with
// the stored settings.
#include <QGroupBox>

#include "serial/param_names.h"
#include "ui/drop_down_list.h"
#include "ui/limited_edit.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"

namespace ardevo::ui {

void CSetupDlg::OnSelChangeModel() {
    if (m_refreshing) {
        return;
    }
    const BoxAnswer answer = Ask(104, BoxIcon::Question, BoxButtons::YesNo);
    const QString name = m_cbModel->CurrentText();
    m_settings.StoreModel(name.toStdString(), answer == BoxAnswer::Yes);
    RefreshControls();
}

void CSetupDlg::OnSelChangePort() {
    if (m_refreshing) {
        return;
    }
    // The group states follow a new port only at the next refresh.
    m_settings.StorePort(m_cbPort->CurrentText().toStdString());
}

void CSetupDlg::OnSelChangeBaudrate() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreBaudrate(LeadingInt(m_cbBaud->CurrentText()));
}

void CSetupDlg::OnSelChangeDatabits() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreDatabits(LeadingInt(m_cbDataBits->CurrentText()));
}

void CSetupDlg::OnSelChangeParity() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreParity(ParamCode(kParamParity, ToNarrow(m_cbParity->CurrentText())));
}

void CSetupDlg::OnSelChangeStopbits() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreStopbits(ParamCode(kParamStopbits, ToNarrow(m_cbStopBits->CurrentText())));
}

void CSetupDlg::OnSelChangeHandshake() {
    if (m_refreshing) {
        return;
    }
    m_settings.StoreHandshake(ParamCode(kParamHandshake, ToNarrow(m_cbHandshake->CurrentText())));
}

void CSetupDlg::RefreshControls() {
    m_refreshing = true;
    SelectModel(m_settings.GetModel());
    SelectPort(m_settings.GetPort());
    SelectBaudrate(m_settings.GetBaudrate());
    SelectDatabits(m_settings.GetDatabits());
    SelectParity(m_settings.GetParity());
    SelectStopbits(m_settings.GetStopbits());
    SelectHandshake(m_settings.GetHandshake());
    for (LimitedEdit* edit : m_edHeader) {
        edit->SetLimitText(m_settings.GetMaxHeaderLength());
    }
    FillTemplateList();
    UpdateGroupStates();
    m_refreshing = false;
}

void CSetupDlg::UpdateGroupStates() {
    const BalanceModel* model = m_settings.CurrentModel();
    const bool haveModelText = !m_cbModel->CurrentText().isEmpty();
    const bool havePortText = !m_cbPort->CurrentText().isEmpty();
    EnableGroup(m_grpPort, haveModelText);
    const bool ready = model != nullptr && haveModelText && havePortText;
    EnableGroup(m_grpHeader, ready && model->GetHeader != nullptr && model->SetHeader != nullptr);
    EnableGroup(m_grpLabelPrinter, ready && model->LabelPrinter != nullptr);
}

void CSetupDlg::SelectModel(const std::string& text) {
    m_cbModel->SelectByText(QString::fromStdString(text));
    UpdateGroupStates();
}

void CSetupDlg::SelectPort(const std::string& text) {
    m_cbPort->SelectByText(QString::fromStdString(text));
    UpdateGroupStates();
}

void CSetupDlg::SelectBaudrate(std::int32_t value) {
    m_cbBaud->SelectByText(QString::number(value));
}

void CSetupDlg::SelectDatabits(std::int32_t value) {
    m_cbDataBits->SelectByText(QString::number(value));
}

void CSetupDlg::SelectParity(std::int32_t code) {
    m_cbParity->SelectByText(FromNarrow(ParamText(kParamParity, code)));
}

void CSetupDlg::SelectStopbits(std::int32_t code) {
    m_cbStopBits->SelectByText(FromNarrow(ParamText(kParamStopbits, code)));
}

void CSetupDlg::SelectHandshake(std::int32_t code) {
    m_cbHandshake->SelectByText(FromNarrow(ParamText(kParamHandshake, code)));
}

}  // namespace ardevo::ui
