/*
 * Builds a dialog's Qt widgets from a template measured in dialog units. The pixel scale comes
 * from the dialog's font, so that font must be set before BuildDialog runs. Controls are made,
 * placed and given their focus policy in template order; stacking and tab order follow in passes
 * of their own, because they work on the finished list and the tab pass reads those policies. Each
 * widget gets the dialog as its parent, so the returned pointers must not be used after the dialog
 * is gone.
 */
#include "ui/qt/dialog_builder.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <algorithm>

#include "ui/qt/drop_down_list.h"
#include "ui/qt/limited_edit.h"
#include "ui/qt/row_model.h"

namespace ardevo::ui {
namespace {

// MulDiv rounding, as the platform converts dialog units.
int Scale(int units, int base, int divisor) {
    // Half the divisor, with the sign of the units, turns truncation into rounding to nearest,
    // halves away from zero: 7 units at base 6 and divisor 4 give (42 + 2) / 4 = 11, and -7 units
    // give -11.
    return (units * base + (units >= 0 ? divisor / 2 : -divisor / 2)) / divisor;
}

QWidget* MakeDropDownList(const ControlTemplate& t, const DialogUnits& du, QWidget* parent) {
    auto* list = new DropDownList((t.style & kSorted) != 0, parent);
    // The template gives the height of the open list; the closed list is as tall as the
    // style draws it.
    const int closed = list->sizeHint().height();
    list->setGeometry(du.X(t.x), du.Y(t.y), du.X(t.cx), closed);
    const int itemHeight = std::max(1, list->fontMetrics().height() + 4);
    // The room below the closed list decides how many rows open at once: 100 pixels in all, 24
    // closed and 19 a row give 76 / 19 = 4. At least one row stays visible when the template's
    // height is no more than the closed list.
    list->setMaxVisibleItems(std::max(1, (du.Y(t.cy) - closed) / itemHeight));
    return list;
}

QWidget* MakeEdit(const ControlTemplate& t, QWidget* parent) {
    auto* edit = new LimitedEdit(parent);
    edit->setFrame((t.style & kBorder) != 0);
    return edit;
}

QWidget* MakePushButton(const ControlTemplate& t, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(t.text ? t.text : ""), parent);
    // Only a template's default button answers Enter of its own accord; the main window has
    // none, so Enter there ends the dialog instead of pressing Get.
    button->setAutoDefault(false);
    button->setDefault((t.style & kDefault) != 0);
    if (t.resource != 0) {
        const QPixmap picture = ResourcePixmap(t.resource);
        button->setText(QString());
        button->setIcon(QIcon(picture));
        // Without this the button would draw the picture at the style's own icon size. The size is
        // in logical pixels, so a high-density picture is not shown enlarged.
        button->setIconSize(picture.deviceIndependentSize().toSize());
    }
    return button;
}

QWidget* MakeLabel(const ControlTemplate& t, const DialogUnits& du, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Keeps Qt from guessing at rich text, so angle brackets in a text appear as typed.
    label->setTextFormat(Qt::PlainText);
    switch (t.kind) {
        case ControlKind::Picture: {
            const QRect r = du.Rect(t.x, t.y, t.cx, t.cy);
            const qreal ratio = parent->devicePixelRatioF();
            // Scaled to physical pixels, then marked with the ratio, so that the picture stays
            // sharp and still fits its rectangle: 40 by 20 at ratio 1.5 is scaled to fit 60 by 30
            // and takes up at most 40 by 20.
            QPixmap picture =
                ResourcePixmap(t.resource)
                    .scaled(r.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            picture.setDevicePixelRatio(ratio);
            label->setPixmap(picture);
            label->setAlignment(Qt::AlignCenter);
            break;
        }
        case ControlKind::Icon:
            label->setPixmap(QIcon(ResourcePixmap(t.resource)).pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        default:
            label->setText(QString::fromUtf8(t.text ? t.text : ""));
            label->setWordWrap((t.style & kWrap) != 0);
            label->setAlignment(((t.style & kCentre) ? Qt::AlignHCenter : Qt::AlignLeft) |
                                ((t.style & kWrap) ? Qt::AlignTop : Qt::AlignVCenter));
            break;
    }
    return label;
}

QWidget* MakeControl(const ControlTemplate& t, const DialogUnits& du, QWidget* parent) {
    switch (t.kind) {
        case ControlKind::DropDownList:
            return MakeDropDownList(t, du, parent);
        case ControlKind::Edit:
            return MakeEdit(t, parent);
        case ControlKind::PushButton:
            return MakePushButton(t, parent);
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(QString::fromUtf8(t.text ? t.text : ""), parent);
            return radio;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(QString::fromUtf8(t.text ? t.text : ""), parent);
            // A group box only frames its neighbours; clicks go through it to them.
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            return group;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
        case ControlKind::ListView: {
            auto* rows = new QTreeView(parent);
            rows->setModel(new RowModel(rows));
            rows->setRootIsDecorated(false);
            rows->setItemsExpandable(false);
            rows->setAllColumnsShowFocus(true);
            // Lets the view take one row's height for all, so a long list needs no measuring row
            // by row.
            rows->setUniformRowHeights(true);
            rows->setSelectionMode(QAbstractItemView::SingleSelection);
            rows->setSelectionBehavior(QAbstractItemView::SelectRows);
            return rows;
        }
        case ControlKind::StaticText:
        case ControlKind::Picture:
        case ControlKind::Icon:
            return MakeLabel(t, du, parent);
    }
    // Each control kind needs a case above, because BuildDialog uses the result without testing
    // for null.
    return nullptr;
}

void SetFocusRules(QWidget* control, const ControlTemplate& t) {
    const bool focusable = t.kind != ControlKind::StaticText && t.kind != ControlKind::Picture &&
                           t.kind != ControlKind::Icon && t.kind != ControlKind::GroupBox &&
                           t.kind != ControlKind::ProgressBar;
    if (!focusable) {
        control->setFocusPolicy(Qt::NoFocus);
    } else if ((t.style & kTabStop) == 0) {
        // Click focus lacks the tab bit, so the tab chain in BuildDialog passes over this control
        // while the mouse can still reach it.
        control->setFocusPolicy(Qt::ClickFocus);
    } else {
        control->setFocusPolicy(Qt::StrongFocus);
    }
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, as the platform measures a dialog font.
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it: 390 pixels give 15, then 16 / 2 = 8.
    m_baseX = (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
    m_baseY = metrics.height();
}

// Four units across make one average letter width, and eight units down make one font height.
int DialogUnits::X(int units) const {
    return Scale(units, m_baseX, 4);
}
int DialogUnits::Y(int units) const {
    return Scale(units, m_baseY, 8);
}

// Position and size are rounded apart, so a right edge can lie a pixel off the converted sum: at
// base 6, X(1) + X(1) is 4 but X(2) is 3.
QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
    return QRect(X(x), Y(y), X(cx), Y(cy));
}

BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate) {
    BuiltDialog built;
    const DialogUnits du(dialog.font());
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    for (const ControlTemplate& t : dialogTemplate.controls) {
        QWidget* control = MakeControl(t, du, &dialog);
        // A drop-down list has already placed itself with its closed height; the template's height
        // would stretch it to that of the open list.
        if (t.kind != ControlKind::DropDownList) {
            control->setGeometry(du.Rect(t.x, t.y, t.cx, t.cy));
        }
        if (t.id != kNoControlId) {
            control->setObjectName(QString::number(t.id));
            built.byId.insert(t.id, control);
        }
        // A button that shows only a picture is read out by the caption above it.
        if (t.kind == ControlKind::PushButton && t.resource != 0) {
            if (const char* name = CaptionAbove(dialogTemplate, t)) {
                control->setAccessibleName(QString::fromUtf8(name));
            }
        }
        SetFocusRules(control, t);
        built.controls.append(control);
    }
    // The first control of a template lies on top of the others, as in the platform's z-order.
    for (auto it = built.controls.crbegin(); it != built.controls.crend(); ++it) {
        (*it)->raise();
    }
    // Links each control that Tab can reach to the one before it in the template, skipping the
    // rest: edit, label, button gives the single link from edit to button.
    QWidget* previous = nullptr;
    for (QWidget* control : built.controls) {
        if (control->focusPolicy() & Qt::TabFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control);
            }
            previous = control;
        }
    }
    const QRect client = du.Rect(0, 0, dialogTemplate.cx, dialogTemplate.cy);
    dialog.resize(client.size());
    return built;
}

// The number is the file's name among the built-in resources, so 200 loads "200.png"; a picture
// that cannot be loaded comes back as a null pixmap.
QPixmap ResourcePixmap(int resource) {
    return QPixmap(QStringLiteral(":/ardevo/art/%1.png").arg(resource), "PNG");
}

}  // namespace ardevo::ui
