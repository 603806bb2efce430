#pragma once
// The built-in logo offered to the label printer: the "ZOLM" wordmark, 224 x 61 pixels.

#include <string>

#include "labels/pcx.h"

namespace ardevo::labels {

inline constexpr int kZolmLogoWidth = 224;
inline constexpr int kZolmLogoHeight = 61;
inline constexpr int kZolmLogoDotsPerInch = 250;

// The wordmark: four block letters over a hairline rule, black on white.
MonoBitmap DrawZolmLogo();

// The wordmark as the PCX file the printer stores; 1544 bytes.
std::string ZolmLogoPcx();

}  // namespace ardevo::labels
