#pragma once
// The window's set of tooltips: each registered control shows its text while the set is
// active. Destroying the set takes every tooltip it gave away again.

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace ardevo::ui {

class ToolTipSet {
public:
    ToolTipSet() = default;
    ToolTipSet(const ToolTipSet&) = delete;
    ToolTipSet& operator=(const ToolTipSet&) = delete;
    ~ToolTipSet();

    void AddTool(QWidget* control, const QString& text);
    void Activate(bool active);
    bool IsActive() const { return m_active; }
    // The registered texts in order of registration, as (object name, text).
    QList<QPair<QString, QString>> Tools() const;

private:
    struct Tool {
        QPointer<QWidget> control;
        QString text;
    };
    QList<Tool> m_tools;
    bool m_active = false;
};

}  // namespace ardevo::ui
