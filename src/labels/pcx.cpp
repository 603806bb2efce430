/*
 * Turns a one-bit picture into a PCX file held in memory. A picture starts white, callers blacken
 * single pixels, and the writer puts a fixed-size header before the compressed rows. Drawing,
 * encoding and the header must agree on the row width in bytes, so they take it from the same
 * method.
 */
#include "labels/pcx.h"

#include <stdexcept>

namespace ardevo::labels {

namespace {
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kMaxRun = 63;
constexpr std::uint8_t kRunMark = 0xC0;

void PutWord(std::string& out, std::size_t at, int value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::string Header(const MonoBitmap& picture, int dotsPerInch) {
    std::string h(kHeaderSize, '\0');
    h[0] = 0x0A;  // ZSoft
    h[1] = 5;     // version 3.0 and later
    h[2] = 1;     // run-length encoding
    h[3] = 1;     // bits per pixel
    PutWord(h, 4, 0);
    PutWord(h, 6, 0);
    // The header holds the last pixel's position, not the size: a width of 224 is stored as 223.
    PutWord(h, 8, picture.width - 1);
    PutWord(h, 10, picture.height - 1);
    PutWord(h, 12, dotsPerInch);
    PutWord(h, 14, dotsPerInch);
    // Sixteen-colour palette from offset 16: entry 0 black (already zero), entry 1 white.
    for (std::size_t i = 19; i < 22; ++i) {
        // Entry 0 fills bytes 16 to 18, so bytes 19 to 21 are entry 1's red, green and blue.
        h[i] = static_cast<char>(0xFF);
    }
    h[65] = 1;  // planes
    PutWord(h, 66, picture.BytesPerLine());
    PutWord(h, 68, 1);  // palette holds colour or black and white, not grey
    return h;
}
}  // namespace

MonoBitmap::MonoBitmap(int w, int h) : width(w), height(h) {
    if (w <= 0 || h <= 0) {
        throw std::invalid_argument("MonoBitmap: empty picture");
    }
    // All bits set is white; padding past the width stays white, since SetBlack refuses those
    // columns.
    bits.assign(static_cast<std::size_t>(BytesPerLine()) * static_cast<std::size_t>(h), 0xFF);
}

void MonoBitmap::SetBlack(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("MonoBitmap: pixel outside the picture");
    }
    const std::size_t at = static_cast<std::size_t>(y) * BytesPerLine() + x / 8;
    // Column 10 is in byte 1 of its row, and 0x80 >> 2 = 0x20 is the bit to clear.
    bits[at] = static_cast<std::uint8_t>(bits[at] & ~(0x80u >> (x % 8)));
}

bool MonoBitmap::IsBlack(int x, int y) const {
    const std::size_t at = static_cast<std::size_t>(y) * BytesPerLine() + x / 8;
    return (bits.at(at) & (0x80u >> (x % 8))) == 0;
}

std::string EncodePcxLine(std::span<const std::uint8_t> line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::uint8_t value = line[i];
        std::size_t run = 1;
        // The count has only six bits, so longer runs are split: 130 equal bytes become runs of
        // 63, 63 and 4.
        while (i + run < line.size() && line[i + run] == value && run < kMaxRun) {
            ++run;
        }
        if (run > 1 || value >= kRunMark) {
            out += static_cast<char>(kRunMark | run);
        }
        out += static_cast<char>(value);
        i += run;
    }
    return out;
}

std::string WritePcx(const MonoBitmap& picture, int dotsPerInch) {
    std::string out = Header(picture, dotsPerInch);
    const std::size_t perLine = static_cast<std::size_t>(picture.BytesPerLine());
    for (int y = 0; y < picture.height; ++y) {
        out += EncodePcxLine(std::span(picture.bits).subspan(y * perLine, perLine));
    }
    return out;
}

}  // namespace ardevo::labels
