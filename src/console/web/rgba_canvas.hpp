// The page's copy of the VGA picture in the bytes a canvas's ImageData
// takes: the painter's changed cells are copied over and the page is told
// which ones to put on its canvas.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/vga/canvas.hpp"
#include "console/vga/painter.hpp"

namespace prism::web {

// A pixel as a canvas's ImageData holds it: the bytes red, green, blue and
// alpha in memory order.
using RgbaPixel = std::uint32_t;
RgbaPixel rgba_of(vga::Pixel pixel);

class RgbaCanvas {
public:
    RgbaCanvas();

    // The cells of `spans` from `picture`, `width` pixels wide and
    // canvas_height high (the magazine's 640, or wider art in the viewer);
    // a picture of another width than the last is copied anew.
    void copy(std::span<const vga::Pixel> picture, int width, const std::vector<vga::CellSpan>& spans);

    std::span<const RgbaPixel> pixels() const { return rgba_; }
    int width() const { return width_; }

private:
    std::vector<RgbaPixel> rgba_;
    int width_ = vga::canvas_width;
};

}  // namespace prism::web
