#pragma once
// Builds a dialog's controls from its template: dialog units become pixels through the dialog
// font's metrics, so the layout follows the font and the screen's scale.

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>

#include "ui/dialog_templates.h"

class QDialog;
class QFont;
class QWidget;

namespace ardevo::ui {

// Dialog base units of a font: a horizontal unit is a quarter of the average letter width,
// a vertical unit an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int cx, int cy) const;
    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

struct BuiltDialog {
    QList<QWidget*> controls;  // in template order
    QHash<int, QWidget*> byId;
    QWidget* Control(int id) const { return byId.value(id, nullptr); }
};

// Creates the template's controls as children of `dialog`, sized in pixels, stacked and
// tab-ordered as the template says, and gives the dialog its caption and client size.
BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

// The picture of a bitmap or icon resource by its number.
QPixmap ResourcePixmap(int resource);

}  // namespace ardevo::ui
