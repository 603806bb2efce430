#pragma once
// One-bit ZSoft PCX pictures, the form label printers take their logos in: a packed bitmap
// and the writer that turns it into a run-length-encoded PCX file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ardevo::labels {

// A picture of one bit per pixel, rows top down, the leftmost pixel in the high bit.
// A set bit is palette entry 1 (white), a clear bit entry 0 (black).
struct MonoBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // height rows of BytesPerLine() bytes

    // PCX rows hold an even number of bytes.
    int BytesPerLine() const { return ((width + 15) / 16) * 2; }

    MonoBitmap(int w, int h);
    void SetBlack(int x, int y);
    bool IsBlack(int x, int y) const;
};

// One scan line in PCX run-length encoding: runs of up to 63 equal bytes become a count byte
// (0xC0 + count) and the value; a lone byte below 0xC0 stands for itself, and a lone byte of
// 0xC0 or more is written as a run of one, since it would read as a count.
std::string EncodePcxLine(std::span<const std::uint8_t> line);

// The whole file: the 128-byte header (version 5, encoding 1, one plane of one bit, palette
// black and white) followed by the encoded rows, each row encoded on its own.
std::string WritePcx(const MonoBitmap& picture, int dotsPerInch);

}  // namespace ardevo::labels
