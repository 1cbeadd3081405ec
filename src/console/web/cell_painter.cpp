// Drawing only what changed: a cell is drawn again when its character,
// attribute or colours changed, when it blinks and the blink turned, or when
// the cursor came, went or turned in it. A palette change (a fade) redraws
// every cell whose colours come from a changed DAC entry.
#include "console/web/cell_painter.hpp"

#include <array>
#include <bit>

namespace prism::web {

namespace {
constexpr RgbaPixel opaque = 0xFF000000;

// The model counts the cursor's row and column from 1, the callers' loops from 0, hence the + 1.
bool has_cursor_at(const Model& model, vga::BlinkPhase phase, int row, int column) {
    return model.cursor_visible && phase.cursor_shown && model.cursor_row == row + 1 && model.cursor_column == column + 1;
}

// The colour of each of the sixteen text colours, as drawn.
std::array<vga::Pixel, 16> colours_of(const Model& model) {
    // Resolved through the DAC to final pixels, so two models compare by what is seen: a fade step
    // that leaves a colour's pixel the same marks no cell.
    std::array<vga::Pixel, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c)
        colours[c] = vga::pixel_of(model.dac[static_cast<std::size_t>(dac_entry_of_colour[c])]);
    return colours;
}
}  // namespace

RgbaPixel rgba_of(vga::Pixel pixel) {
    // The pixel holds red in bits 16 to 23, then green, then blue; the result swaps red and blue.
    // 0xAA5500 becomes 0xFF0055AA, which lies in little-endian memory as AA 55 00 FF.
    const RgbaPixel red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    static_assert(std::endian::native == std::endian::little, "ImageData bytes are laid out for little-endian words");
    return opaque | blue << 16 | green << 8 | red;
}

std::vector<CellSpan> changed_cells(const Model& before, vga::BlinkPhase before_phase, const Model& after,
                                    vga::BlinkPhase after_phase) {
    const auto old_colours = colours_of(before);
    const auto new_colours = colours_of(after);
    std::vector<CellSpan> spans;
    for (int row = 0; row < screen_rows; ++row) {
        int first = -1, last = -1;
        for (int column = 0; column < screen_columns; ++column) {
            const auto at = static_cast<std::size_t>(row * row_bytes + column * cell_bytes);
            const std::uint8_t attribute = after.cells[at + 1];
            const bool blinks = glyph_blinks(attribute, after.ice_colours);
            const auto foreground = static_cast<std::size_t>(foreground_of(attribute));
            const auto background = static_cast<std::size_t>(shown_background_of(attribute, after.ice_colours));
            // The order matters for reading this: once the attribute test has passed, old and new
            // attribute are equal, so colour indices taken from the new one serve both palettes.
            // Bit 7 means blink or bright background depending on ice_colours, so a switch of that
            // mode touches only cells with the bit set. The cursor is compared as shown or not
            // shown, so a visible move marks both the cell it left and the cell it entered, and a
            // hidden move marks none.
            const bool changed =
                before.cells[at] != after.cells[at] || before.cells[at + 1] != attribute ||
                ((attribute & blink_bit) && before.ice_colours != after.ice_colours) || before.font != after.font ||
                exact_colour_of(before, row * screen_columns + column, true) != exact_colour_of(after, row * screen_columns + column, true) ||
                exact_colour_of(before, row * screen_columns + column, false) != exact_colour_of(after, row * screen_columns + column, false) ||
                old_colours[foreground] != new_colours[foreground] || old_colours[background] != new_colours[background] ||
                (blinks && before_phase.characters_shown != after_phase.characters_shown) ||
                has_cursor_at(before, before_phase, row, column) != has_cursor_at(after, after_phase, row, column);
            if (!changed) continue;
            // One run a row, unchanged cells between included: changes in columns 3 and 10 give
            // {row, 3, 10}.
            if (first < 0) first = column;
            last = column;
        }
        if (first >= 0) spans.push_back({row, first, last});
    }
    return spans;
}

// Both buffers have their full size from the start, since paint writes by index and never resizes
// them.
CellPainter::CellPainter()
    : pixels_(static_cast<std::size_t>(vga::canvas_pixels)), rgba_(static_cast<std::size_t>(vga::canvas_pixels)) {}

std::vector<CellSpan> CellPainter::paint(const Model& model, vga::BlinkPhase phase) {
    std::vector<CellSpan> spans;
    if (drawn_) {
        spans = changed_cells(*drawn_, drawn_phase_, model, phase);
    } else {
        // With no earlier model to compare against, each row goes in whole.
        for (int row = 0; row < screen_rows; ++row) spans.push_back({row, 0, screen_columns - 1});
    }
    for (const auto& span : spans) {
        vga::render_cells(model, phase, span.row, span.first_column, span.last_column, pixels_);
        for (int y = span.row * vga::glyph_height; y < (span.row + 1) * vga::glyph_height; ++y) {
            // The last column is inclusive and the pixel end exclusive, hence the + 1: with glyphs
            // 8 wide, columns 3 to 10 cover pixels 24 up to but not including 88.
            const auto from = static_cast<std::size_t>(y * vga::canvas_width + span.first_column * vga::glyph_width);
            const auto to = static_cast<std::size_t>(y * vga::canvas_width + (span.last_column + 1) * vga::glyph_width);
            for (auto i = from; i < to; ++i) rgba_[i] = rgba_of(pixels_[i]);
        }
    }
    // Stored only after the comparison above has used the old frame; model and phase must change
    // together, or the next comparison would mix two frames.
    drawn_ = model;
    drawn_phase_ = phase;
    return spans;
}

}  // namespace prism::web
