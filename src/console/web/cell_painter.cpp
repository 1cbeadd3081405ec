// Drawing only what changed: a cell is drawn again when its character,
// attribute or colours changed, when it blinks and the blink turned, or when
// the cursor came, went or turned in it. A palette change (a fade) redraws
// every cell whose colours come from a changed DAC entry.
#include "console/web/cell_painter.hpp"

#include <array>
#include <bit>

namespace prism::web {

namespace {
constexpr std::uint8_t blink_bit = 0x80;
constexpr RgbaPixel opaque = 0xFF000000;

bool has_cursor_at(const Model& model, window::BlinkPhase phase, int row, int column) {
    return model.cursor_visible && phase.cursor_shown && model.cursor_row == row + 1 && model.cursor_column == column + 1;
}

// The colour of each of the sixteen text colours, as drawn.
std::array<window::Pixel, 16> colours_of(const Model& model) {
    std::array<window::Pixel, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c)
        colours[c] = window::pixel_of(model.dac[static_cast<std::size_t>(dac_entry_of_colour[c])]);
    return colours;
}
}  // namespace

RgbaPixel rgba_of(window::Pixel pixel) {
    const RgbaPixel red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    static_assert(std::endian::native == std::endian::little, "ImageData bytes are laid out for little-endian words");
    return opaque | blue << 16 | green << 8 | red;
}

std::vector<CellSpan> changed_cells(const Model& before, window::BlinkPhase before_phase, const Model& after,
                                    window::BlinkPhase after_phase) {
    const auto old_colours = colours_of(before);
    const auto new_colours = colours_of(after);
    std::vector<CellSpan> spans;
    for (int row = 0; row < screen_rows; ++row) {
        int first = -1, last = -1;
        for (int column = 0; column < screen_columns; ++column) {
            const auto at = static_cast<std::size_t>(row * row_bytes + column * 2);
            const std::uint8_t attribute = after.cells[at + 1];
            const bool blinks = attribute & blink_bit;
            const bool changed =
                before.cells[at] != after.cells[at] || before.cells[at + 1] != attribute ||
                old_colours[attribute & 0x0F] != new_colours[attribute & 0x0F] ||
                old_colours[(attribute >> 4) & 0x07] != new_colours[(attribute >> 4) & 0x07] ||
                (blinks && before_phase.characters_shown != after_phase.characters_shown) ||
                has_cursor_at(before, before_phase, row, column) != has_cursor_at(after, after_phase, row, column);
            if (!changed) continue;
            if (first < 0) first = column;
            last = column;
        }
        if (first >= 0) spans.push_back({row, first, last});
    }
    return spans;
}

CellPainter::CellPainter()
    : pixels_(static_cast<std::size_t>(window::canvas_pixels)), rgba_(static_cast<std::size_t>(window::canvas_pixels)) {}

std::vector<CellSpan> CellPainter::paint(const Model& model, window::BlinkPhase phase) {
    std::vector<CellSpan> spans;
    if (drawn_) {
        spans = changed_cells(*drawn_, drawn_phase_, model, phase);
    } else {
        for (int row = 0; row < screen_rows; ++row) spans.push_back({row, 0, screen_columns - 1});
    }
    for (const auto& span : spans) {
        window::render_cells(model, phase, span.row, span.first_column, span.last_column, pixels_);
        for (int y = span.row * window::glyph_height; y < (span.row + 1) * window::glyph_height; ++y) {
            const auto from = static_cast<std::size_t>(y * window::canvas_width + span.first_column * window::glyph_width);
            const auto to = static_cast<std::size_t>(y * window::canvas_width + (span.last_column + 1) * window::glyph_width);
            for (auto i = from; i < to; ++i) rgba_[i] = rgba_of(pixels_[i]);
        }
    }
    drawn_ = model;
    drawn_phase_ = phase;
    return spans;
}

}  // namespace prism::web
