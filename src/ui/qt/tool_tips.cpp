/*
 * Keeps a text for each registered control and sets or clears the widgets' own tooltips as the set
 * is switched on and off.
 */
#include "ui/qt/tool_tips.h"

#include <QWidget>

namespace ardevo::ui {

ToolTipSet::~ToolTipSet() {
    Activate(false);
}

void ToolTipSet::AddTool(QWidget* control, const QString& text) {
    m_tools.append({control, text});
    if (m_active) {
        control->setToolTip(text);
    }
}

void ToolTipSet::Activate(bool active) {
    m_active = active;
    for (const Tool& tool : m_tools) {
        // Null once the control is destroyed; its entry stays, and Tools() lists it with an empty
        // name.
        if (tool.control) {
            tool.control->setToolTip(active ? tool.text : QString());
        }
    }
}

QList<QPair<QString, QString>> ToolTipSet::Tools() const {
    QList<QPair<QString, QString>> tools;
    for (const Tool& tool : m_tools) {
        tools.append({tool.control ? tool.control->objectName() : QString(), tool.text});
    }
    return tools;
}

}  // namespace ardevo::ui
