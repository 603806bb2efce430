/*
 * Each handle pairs a view with a control id and forwards its calls to the view, keeping no
 * control state of its own. Copies of a handle therefore act on the same control.
 */
#pragma once
// Small handles on a view's controls, so the behaviour reads as it would over the dialog
// framework's control classes: m_cbModel.AddString(...), m_edHeader[0].LimitText(...).

#include <string>

#include "ui/dialog_view.h"

namespace ardevo::ui {

class Control {
public:
    // Keeps only the view's address, so the view must outlive the handle.
    Control(DialogView& view, int id) : m_view(&view), m_id(id) {}
    int Id() const { return m_id; }
    std::string GetWindowText() const { return m_view->GetWindowText(m_id); }
    void SetWindowText(const std::string& text) { m_view->SetWindowText(m_id, text); }

protected:
    DialogView* m_view;
    int m_id;
};

class ComboBox : public Control {
public:
    using Control::Control;
    void ResetContent() { m_view->ResetContent(m_id); }
    // The index returned holds only until the next change: in a sorted list a later entry may be
    // inserted above it.
    int AddString(const std::string& text) { return m_view->AddString(m_id, text); }
    int GetCount() const { return m_view->GetCount(m_id); }
    int SelectString(const std::string& text) { return m_view->SelectString(m_id, text); }
    void SetCurSel(int index) { m_view->SetCurSel(m_id, index); }
    void SetItemToolTip(int index, const std::string& text) {
        m_view->SetItemToolTip(m_id, index, text);
    }
};

class Edit : public Control {
public:
    using Control::Control;
    void LimitText(int limit) { m_view->LimitText(m_id, limit); }
};

class ProgressCtrl : public Control {
public:
    using Control::Control;
    void SetRange(int low, int high) { m_view->SetProgressRange(m_id, low, high); }
    void SetPos(int position) { m_view->SetProgressPos(m_id, position); }
};

}  // namespace ardevo::ui
