// CSetupDlg's texts that must fit and be reachable: mnemonics of the labels, open lists wide
// enough for their entries, a tooltip with the whole text where a box is too narrow, and the
// hint under the model list.
#include "app/ascii.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

// The letters are texts of their own (res/texts), so each language picks its own.
constexpr LabelFor kLabels[] = {
    {kModelLabelId, kModelListId, kLetterModel},
    {kPortLabelId, kPortListId, kLetterPort},
    {kBaudLabelId, kBaudListId, kLetterBaud},
    {kDataBitsLabelId, kDataBitsListId, kLetterDataBits},
    {kParityLabelId, kParityListId, kLetterParity},
    {kStopBitsLabelId, kStopBitsListId, kLetterStopBits},
    {kHandshakeLabelId, kHandshakeListId, kLetterHandshake},
    {kHeaderLabel1Id, kHeaderLine1Id, 0},
    {kHeaderLabel2Id, kHeaderLine2Id, 0},
    {kHeaderLabel3Id, kHeaderLine3Id, 0},
    {kHeaderLabel4Id, kHeaderLine4Id, 0},
    {kHeaderLabel5Id, kHeaderLine5Id, 0},
    {kTemplateLabelId, kTemplateListId, 0},
};

constexpr int kLists[] = {kModelListId,  kPortListId,     kBaudListId,     kDataBitsListId,
                          kParityListId, kStopBitsListId, kHandshakeListId};
// Every control of the visible window that shows a text from the catalogue.
constexpr int kTextControls[] = {
    kPortGroupId,     kModelLabelId,  kPortLabelId,     kBaudLabelId,
    kDataBitsLabelId, kParityLabelId, kStopBitsLabelId, kHandshakeLabelId,
    kHeaderGroupId,   kGetId,         kSetId,
};

}  // namespace

std::span<const LabelFor> MainLabels() {
    return kLabels;
}

std::string MarkMnemonic(const std::string& text, const std::string& letter) {
    std::string marked;
    bool placed = letter.size() != 1;
    for (const char c : text) {
        if (c == '&') {
            marked += '&';
        } else if (!placed && ascii::Lower(c) == ascii::Lower(letter[0])) {
            marked += '&';
            placed = true;
        }
        marked += c;
    }
    return marked;
}

std::string WithoutMnemonic(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

void CSetupDlg::ApplyMnemonics() {
    for (const LabelFor& label : kLabels) {
        if (label.letter != 0) {
            const std::string text = UiText(MainTextId(label.labelId));
            m_view.SetWindowText(label.labelId, MarkMnemonic(text, UiText(label.letter)));
            m_view.SetMnemonicTarget(label.labelId, label.controlId);
        }
    }
}

// The layout stays as the template has it: a text that does not fit its box shows whole in
// the box's tooltip, before the tooltip the box has anyway.
void CSetupDlg::FitTexts() {
    m_listTips.clear();
    for (const int id : kLists) {
        m_view.FitDroppedWidth(id);
    }
    for (const int id : kTextControls) {
        const std::string text = UiText(MainTextId(id));
        if (!m_view.TextFits(id, text)) {
            const TextId tip = MainToolTipId(id);
            m_view.AddToolTip(id, tip != 0 ? text + "\n" + UiText(tip) : text);
        }
    }
    ShowModelHint();
    FitSelectionTips();
}

// A closed list shows its selected entry in the box, which can be too narrow for it.
void CSetupDlg::FitSelectionTips() {
    for (const int id : kLists) {
        const std::string text = m_view.GetWindowText(id);
        const std::string tip = UiText(MainToolTipId(id));
        const std::string wanted =
            text.empty() || m_view.TextFits(id, text) ? tip : text + "\n" + tip;
        std::string& registered = m_listTips[id];
        if (registered.empty() && wanted == tip) {
            registered = tip;  // ApplyLanguage registered it
        } else if (registered != wanted) {
            m_view.AddToolTip(id, wanted);
            registered = wanted;
        }
    }
}

void CSetupDlg::ShowModelHint() {
    const bool noModel = m_settings.GetModel().empty() && m_cbModel.GetWindowText().empty();
    const std::string hint = noModel ? UiText(kTextModelHint) : std::string();
    m_view.SetWindowText(kModelHintId, hint);
    std::string& registered = m_listTips[kModelHintId];
    if (noModel && registered != hint && !m_view.TextFits(kModelHintId, hint)) {
        m_view.AddToolTip(kModelHintId, hint);
        registered = hint;
    }
}

}  // namespace ardevo::ui
