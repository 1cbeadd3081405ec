// The page's copy of the picture: canvas bytes in the order ImageData wants,
// and after any run of the painter's changes the same as the whole picture.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "console/vga/painter.hpp"
#include "console/vga/vga.hpp"
#include "console/web/rgba_canvas.hpp"

namespace prism::web {
namespace {

TEST(RgbaCanvas, PixelsAreCanvasBytesInRedGreenBlueAlphaOrder) {
    const RgbaPixel pixel = rgba_of(0x123456);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &pixel, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x56);
    EXPECT_EQ(bytes[3], 0xFF);
}

// Only the painted cells are copied, and they are all it takes: scrolls,
// fades, blink turns, random cells and the viewer's screen turning wider or
// back to 80 columns end in the whole picture.
TEST(RgbaCanvas, CopyingThePaintedCellsKeepsTheWholePicture) {
    std::mt19937 random(5);
    vga::Painter painter;
    RgbaCanvas canvas;
    Model model;
    model.dac = standard_dac();
    vga::BlinkPhase phase{true, true};
    for (int frame = 0; frame < 25; ++frame) {
        switch (random() % 5) {
        case 0:
            for (int i = 0; i < 12; ++i) model.cells[random() % model.cells.size()] = static_cast<std::uint8_t>(random());
            break;
        case 1:
            for (auto& entry : model.dac) entry.red = entry.green = entry.blue = static_cast<std::uint8_t>(random() % 64);
            break;
        case 2:
            std::copy(model.cells.begin() + 6 * row_bytes, model.cells.begin() + 23 * row_bytes, model.cells.begin() + 5 * row_bytes);
            break;
        case 3:
            model.columns = model.columns == screen_columns ? 2 * screen_columns : screen_columns;
            model.wider_cells.assign(static_cast<std::size_t>(cell_bytes * screen_rows * (model.columns - screen_columns)), 0);
            for (auto& byte : model.wider_cells) byte = static_cast<std::uint8_t>(random());
            break;
        default:
            phase = {static_cast<bool>(random() % 2), static_cast<bool>(random() % 2)};
        }
        const auto spans = painter.paint(model, phase);
        canvas.copy(painter.pixels(), painter.width(), spans);
        ASSERT_EQ(canvas.width(), vga::canvas_width_of(model));
        const auto whole = vga::render_model(model, phase);
        ASSERT_EQ(canvas.pixels().size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(canvas.pixels()[i], rgba_of(whole[i])) << "frame " << frame << ", pixel " << i;
    }
}

TEST(RgbaCanvas, CopiesOnlyTheCellsOfTheSpans) {
    vga::Painter painter;
    Model model;
    model.dac = standard_dac();
    for (std::size_t i = 0; i < model.cells.size(); i += 2) model.cells[i + 1] = 0x70;  // light grey everywhere
    painter.paint(model, {true, true});
    RgbaCanvas canvas;
    canvas.copy(painter.pixels(), painter.width(), {{2, 3, 4}});
    for (int y = 0; y < vga::canvas_height; ++y)
        for (int x = 0; x < vga::canvas_width; ++x) {
            const bool inside = y / vga::glyph_height == 2 && x / vga::glyph_width >= 3 && x / vga::glyph_width <= 4;
            const auto at = static_cast<std::size_t>(y * vga::canvas_width + x);
            ASSERT_EQ(canvas.pixels()[at], inside ? rgba_of(painter.pixels()[at]) : RgbaPixel{0}) << x << "," << y;
        }
}

}  // namespace
}  // namespace prism::web
