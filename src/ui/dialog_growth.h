#pragma once
// A dialog that grows with its window: one control (kGrows) takes all the room the window
// gains, the controls below it move down with the window's bottom edge, and those right of its
// middle move with its right edge; the rest stay where the template puts them. Each front end
// measures the rectangles in its own unit and moves its controls; the rule lives here once.

#include <optional>
#include <vector>

#include "ui/dialog_templates.h"
#include "ui/dialog_view.h"

namespace ardevo::ui {

// The control of the template that grows, if any.
const ControlTemplate* GrowingControl(const DialogTemplate& dialog);

// Where a control whose rectangle was `original` goes when the window is `dx`, `dy` larger
// than the template made it (never smaller); `growing` is the growing control's rectangle.
ControlRect Grown(const ControlRect& original, const ControlRect& growing, bool isGrowing, int dx,
                  int dy);

}  // namespace ardevo::ui
