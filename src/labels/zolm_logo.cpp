#include "labels/zolm_logo.h"

#include <algorithm>
#include <cstdlib>

namespace ardevo::labels {

namespace {
// Letter geometry in pixels. The measures are tuned together: the logo file has a fixed size of
// 1544 bytes, and these shapes run-length encode to exactly that (tests/labels holds it). Any
// change to the picture must be tuned again, e.g. with the rule's ends or the letter gap.
constexpr int kLeft = 17;
constexpr int kTop = 3;
constexpr int kLetterHeight = 49;
constexpr int kStroke = 7;
constexpr int kGap = 12;
constexpr int kZWidth = 38;
constexpr int kZDiagonal = kStroke + 2;  // the slanted stroke looks thin at the stroke width
constexpr int kOWidth = 38;
constexpr int kOOuterCut = 10;  // the O is an octagon: corners cut along 45 degrees
constexpr int kOInnerCut = 7;
constexpr int kLWidth = 32;
constexpr int kMWidth = 46;
constexpr int kMDepth = kLetterHeight * 5 / 8;  // rows the V of the M reaches down
constexpr int kRuleLeft = 16;
constexpr int kRuleRight = 208;  // exclusive
constexpr int kRuleTop = 56;

void FillRect(MonoBitmap& p, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            p.SetBlack(xx, yy);
        }
    }
}

// Left edge of a straight slanted stroke in row `i` of `rows`, running from xTop to xBottom,
// rounded to the nearer pixel.
int SlantEdge(int xTop, int xBottom, int rows, int i) {
    const int span = std::abs(xBottom - xTop);
    const int step = (span * i * 2 + (rows - 1)) / (2 * (rows - 1));
    return xBottom >= xTop ? xTop + step : xTop - step;
}

int DrawZ(MonoBitmap& p, int x) {
    FillRect(p, x, kTop, kZWidth, kStroke);
    FillRect(p, x, kTop + kLetterHeight - kStroke, kZWidth, kStroke);
    const int rows = kLetterHeight - 2 * kStroke;
    for (int i = 0; i < rows; ++i) {
        FillRect(p, SlantEdge(x + kZWidth - kZDiagonal, x, rows, i), kTop + kStroke + i, kZDiagonal,
                 1);
    }
    return x + kZWidth;
}

int DrawO(MonoBitmap& p, int x) {
    for (int y = kTop; y < kTop + kLetterHeight; ++y) {
        for (int xx = x; xx < x + kOWidth; ++xx) {
            const int dx = std::min(xx - x, x + kOWidth - 1 - xx);
            const int dy = std::min(y - kTop, kTop + kLetterHeight - 1 - y);
            const bool outside = dx + dy < kOOuterCut;
            const bool inside =
                dx >= kStroke && dy >= kStroke && (dx - kStroke) + (dy - kStroke) >= kOInnerCut;
            if (!outside && !inside) {
                p.SetBlack(xx, y);
            }
        }
    }
    return x + kOWidth;
}

int DrawL(MonoBitmap& p, int x) {
    FillRect(p, x, kTop, kStroke, kLetterHeight);
    FillRect(p, x, kTop + kLetterHeight - kStroke, kLWidth, kStroke);
    return x + kLWidth;
}

int DrawM(MonoBitmap& p, int x) {
    FillRect(p, x, kTop, kStroke, kLetterHeight);
    FillRect(p, x + kMWidth - kStroke, kTop, kStroke, kLetterHeight);
    const int meet = x + kMWidth / 2 - kStroke / 2;
    for (int i = 0; i < kMDepth; ++i) {
        const int edge = SlantEdge(x, meet, kMDepth, i);
        for (int xx = edge; xx < edge + kStroke; ++xx) {
            p.SetBlack(xx, kTop + i);
            p.SetBlack(x + kMWidth - 1 - (xx - x), kTop + i);  // the mirrored stroke
        }
    }
    return x + kMWidth;
}
}  // namespace

MonoBitmap DrawZolmLogo() {
    MonoBitmap p(kZolmLogoWidth, kZolmLogoHeight);
    int x = DrawZ(p, kLeft) + kGap;
    x = DrawO(p, x) + kGap;
    x = DrawL(p, x) + kGap;
    DrawM(p, x);
    FillRect(p, kRuleLeft, kRuleTop, kRuleRight - kRuleLeft, 1);
    return p;
}

std::string ZolmLogoPcx() {
    return WritePcx(DrawZolmLogo(), kZolmLogoDotsPerInch);
}

}  // namespace ardevo::labels
