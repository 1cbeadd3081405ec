/*
 * Converts changed cells of a painted picture into ImageData byte order, keeping a buffer that
 * lasts between calls, so pixels outside the given spans stay as they were copied before.
 */
#include "console/web/rgba_canvas.hpp"

#include <bit>
#include <cassert>

namespace prism::web {

namespace {
constexpr RgbaPixel opaque = 0xFF000000;
}  // namespace

RgbaPixel rgba_of(vga::Pixel pixel) {
    const RgbaPixel red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    static_assert(std::endian::native == std::endian::little, "ImageData bytes are laid out for little-endian words");
    return opaque | blue << 16 | green << 8 | red;
}

RgbaCanvas::RgbaCanvas() : rgba_(static_cast<std::size_t>(vga::canvas_pixels)) {}

void RgbaCanvas::copy(std::span<const vga::Pixel> picture, int width, const std::vector<vga::CellSpan>& spans) {
    assert(picture.size() == static_cast<std::size_t>(width) * vga::canvas_height);
    // A new width shifts where each row begins, so old pixels are useless and the buffer restarts
    // at zero, fully transparent. The spans passed with it must cover the whole picture to fill
    // it.
    if (width != width_) {
        width_ = width;
        rgba_.assign(picture.size(), 0);
    }
    for (const auto& span : spans)
        for (int y = span.row * vga::glyph_height; y < (span.row + 1) * vga::glyph_height; ++y) {
            const auto from = static_cast<std::size_t>(y * width + span.first_column * vga::glyph_width);
            const auto to = static_cast<std::size_t>(y * width + (span.last_column + 1) * vga::glyph_width);
            for (auto i = from; i < to; ++i) rgba_[i] = rgba_of(picture[i]);
        }
}

}  // namespace prism::web
