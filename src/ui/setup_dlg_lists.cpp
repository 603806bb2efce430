// The lists that CSetupDlg fills from the catalogues: ports, line settings, templates.
#include "labels/label_templates.h"
#include "serial/param_names.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"

namespace ardevo::ui {
namespace {

// Plain decimal texts, because SelectBaudrate looks a stored rate up by its std::to_string form
// and OnSelChangeBaudrate reads the pick back with LeadingInt: a pick of "9600" is stored as 9600
// and sought again as "9600".
constexpr const char* kBaudRates[] = {"110",   "300",   "600",    "1200",   "2400",
                                      "4800",  "9600",  "14400",  "19200",  "38400",
                                      "56000", "57600", "115200", "128000", "256000"};
constexpr const char* kDataBits[] = {"5", "6", "7", "8"};

}  // namespace

// Nothing is cleared first, so a second call would add the entries again.
void CSetupDlg::FillLineLists() {
    for (const char* rate : kBaudRates) {
        m_cbBaud.AddString(rate);
    }
    for (const char* bits : kDataBits) {
        m_cbDataBits.AddString(bits);
    }
    // The word shown, not the list position, leads back to the code: OnSelChangeParity passes the
    // picked text to UiParamCode.
    for (std::int32_t code = 0; code <= 4; ++code) {
        m_cbParity.AddString(UiParamText(kParamParity, code));
    }
    for (std::int32_t code = 0; code <= 2; ++code) {
        m_cbStopBits.AddString(UiParamText(kParamStopbits, code));
    }
    for (std::int32_t code = 0; code <= 2; ++code) {
        m_cbHandshake.AddString(UiParamText(kParamHandshake, code));
    }
}

void CSetupDlg::FillTemplateList() {
    // RefreshControls refills this list each time, so the previous model's names must go first.
    m_cbTemplate.ResetContent();
    for (TextId id : TemplateNameIdsFor(m_settings.GetTemplateModelName())) {
        m_cbTemplate.AddString(UiText(id));
    }
    // No template stays picked after a refill.
    m_cbTemplate.SetCurSel(-1);
}

BoxAnswer CSetupDlg::Ask(TextId text, BoxIcon icon, BoxButtons buttons) {
    return AskText(UiText(text), icon, buttons);
}

// Leaves noByDefault untouched; a question that needs it, as in AskNoBackup, builds its own
// request.
BoxAnswer CSetupDlg::AskText(const std::string& utf8, BoxIcon icon, BoxButtons buttons) {
    BoxRequest request;
    request.owned = true;
    request.text = utf8;
    request.icon = icon;
    request.buttons = buttons;
    return m_services.boxes->Show(request);
}

}  // namespace ardevo::ui
