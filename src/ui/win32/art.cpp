/*
 * Turns a bitmap resource with alpha into an opaque bitmap on a given ground colour, at its own or
 * another size, and loads icons. ReadPixels brings the rows into top-down order, then
 * BlendedBitmap maps each target pixel to a block of source pixels and Sample averages that block.
 * The caller owns the resulting bitmap and frees it with DeleteObject.
 */
#include "ui/win32/art.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ardevo::ui::win32 {
namespace {

// The field order is the byte order of a 32-bit DIB pixel: rows are copied straight into this
// struct and the new bitmap's memory is written through it.
struct Rgba {
    std::uint8_t b, g, r, a;
};

// The resource's pixels top-down. The bitmaps are stored as 32-bit BGRA, bottom-up.
bool ReadPixels(HINSTANCE module, int resource, std::vector<Rgba>& pixels, int& width,
                int& height) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(2));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) {
        return false;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    width = header.biWidth;
    height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The copy below relies on four uncompressed bytes per pixel, so another format or a resource
    // too short for its pixels is refused.
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || width <= 0 ||
        size < header.biSize + count * 4) {
        return false;
    }
    pixels.resize(count);
    const std::uint8_t* bits = bytes + header.biSize;
    for (int y = 0; y < height; ++y) {
        // A positive height means the last row is stored first: with 4 rows, target row 0 comes
        // from stored row 3.
        const int source = header.biHeight < 0 ? y : height - 1 - y;
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                    bits + static_cast<std::size_t>(source) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return true;
}

// The average colour, alpha-weighted, of the source pixels that the target pixel covers,
// laid onto the ground colour.
Rgba Sample(const std::vector<Rgba>& pixels, int width, int x0, int x1, int y0, int y1,
            COLORREF ground) {
    double r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y) * width + x];
            const double alpha = p.a / 255.0;
            r += p.r * alpha;
            g += p.g * alpha;
            b += p.b * alpha;
            a += alpha;
            ++n;
        }
    }
    // The mean alpha decides how much ground shows through. One opaque white and one transparent
    // pixel give cover 0.5 and own colour 255, so on black the result is 128; the transparent
    // pixel's colour never bleeds in.
    const double cover = n > 0 ? a / n : 0;
    auto mix = [&](double sum, int groundPart) {
        const double own = a > 0 ? sum / a : 0;
        return static_cast<std::uint8_t>(own * cover + groundPart * (1 - cover) + 0.5);
    };
    return {mix(b, GetBValue(ground)), mix(g, GetGValue(ground)), mix(r, GetRValue(ground)), 255};
}

}  // namespace

HBITMAP BlendedBitmap(HINSTANCE module, int resource, COLORREF ground, int width, int height) {
    std::vector<Rgba> pixels;
    int sw = 0;
    int sh = 0;
    if (!ReadPixels(module, resource, pixels, sw, sh)) {
        return nullptr;
    }
    // Each side falls back to the picture's own size separately.
    const int tw = width > 0 ? width : sw;
    const int th = height > 0 ? height : sh;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = tw;
    info.bmiHeader.biHeight = -th;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<Rgba*>(bits);
    for (int y = 0; y < th; ++y) {
        const int y0 = y * sh / th;
        const int y1 = std::max(y0 + 1, (y + 1) * sh / th);
        for (int x = 0; x < tw; ++x) {
            const int x0 = x * sw / tw;
            // Shrinking 10 columns to 4, target column 1 averages source columns 2 to 4. Enlarging
            // 2 to 3, column 0 would get the empty range 0 to 0; the minimum of one column
            // prevents that.
            const int x1 = std::max(x0 + 1, (x + 1) * sw / tw);
            out[static_cast<std::size_t>(y) * tw + x] = Sample(pixels, sw, x0, x1, y0, y1, ground);
        }
    }
    return bitmap;
}

HICON LoadIconOfSize(HINSTANCE module, int resource, int size) {
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace ardevo::ui::win32
