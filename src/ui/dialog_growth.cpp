/*
 * Finds a template's growing control and works out where each control goes in a larger window.
 */
#include "ui/dialog_growth.h"

#include <algorithm>

namespace ardevo::ui {

const ControlTemplate* GrowingControl(const DialogTemplate& dialog) {
    for (const ControlTemplate& control : dialog.controls) {
        if ((control.style & kGrows) != 0) {
            return &control;
        }
    }
    return nullptr;
}

ControlRect Grown(const ControlRect& original, const ControlRect& growing, bool isGrowing, int dx,
                  int dy) {
    dx = std::max(dx, 0);
    dy = std::max(dy, 0);
    ControlRect r = original;
    if (isGrowing) {
        r.right += dx;
        r.bottom += dy;
        return r;
    }
    if (original.top >= growing.bottom) {
        r.top += dy;
        r.bottom += dy;
    }
    // In the history dialog the list spans 7 to 453, so its middle is 230: Export at 163 keeps its
    // left edge, Close at 373 moves right.
    if (original.left >= (growing.left + growing.right) / 2) {
        r.left += dx;
        r.right += dx;
    }
    return r;
}

}  // namespace ardevo::ui
