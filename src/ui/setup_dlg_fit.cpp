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
    {1001, 1000, 3162}, {1003, 1008, 3163}, {1004, 1009, 3164}, {1026, 1025, 3165},
    {1005, 1010, 3166}, {1006, 1011, 3167}, {1007, 1012, 3168}, {1015, 1014, 0},
    {1017, 1016, 0},    {1021, 1020, 0},    {1023, 1022, 0},    {1028, 1027, 0},
    {1029, 1019, 0},
};

constexpr int kLists[] = {1000, 1008, 1009, 1025, 1010, 1011, 1012};
// Every control of the visible window that shows a text from the catalogue.
constexpr int kTextControls[] = {1002, 1001, 1003, 1004, 1026, 1005, 1006, 1007, 1013, 1018, 1024};
constexpr int kModelHintId = 1042;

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
