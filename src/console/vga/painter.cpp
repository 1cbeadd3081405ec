// Painting only what changed: a blinking cursor is one cell twice a second,
// a fade step the cells of the colours it changed; only the first frame
// draws all 256,000 pixels.
#include "console/vga/painter.hpp"

#include <algorithm>

namespace prism::vga {

namespace {
// The PC's timer ticks 18.2 times a second; the speaker's shortest tone is
// one click of about 11 ms.
constexpr double ticks_per_second = 18.2;
constexpr double shortest_tone_seconds = 0.011;

// Whether the two models show the same picture in the same phase, which is
// most presents (every delay presents): then no cell need be looked at.
bool same_picture(const Model& a, BlinkPhase a_phase, const Model& b, BlinkPhase b_phase) {
    return a_phase == b_phase && a.cells == b.cells && a.wider_cells == b.wider_cells && a.dac == b.dac && a.ice_colours == b.ice_colours &&
           a.font == b.font && a.exact_colours == b.exact_colours && a.cursor_visible == b.cursor_visible &&
           (!a.cursor_visible || (a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column));
}

// Whether two models make pictures of the same size (and shape of pixel):
// the pictures of two others have no cells in common.
bool same_geometry(const Model& a, const Model& b) {
    return a.columns == b.columns && a.nine_pixel_cells == b.nine_pixel_cells && a.tall_pixels == b.tall_pixels;
}

bool cell_differs(const Model& before, BlinkPhase before_phase, const TextColours& before_colours, const Model& after,
                  BlinkPhase after_phase, const TextColours& after_colours, int row, int column) {
    const std::uint8_t* was = cell_at(before, row, column);
    const std::uint8_t* is = cell_at(after, row, column);
    const std::uint8_t attribute = is[1];
    if (was[0] != is[0] || was[1] != attribute) return true;
    if ((attribute & blink_bit) && before.ice_colours != after.ice_colours) return true;
    if (before.font != after.font) return true;
    for (const bool foreground_side : {true, false})
        if (exact_colour_of(before, row, column, foreground_side) != exact_colour_of(after, row, column, foreground_side))
            return true;
    const auto foreground = static_cast<std::size_t>(shown_foreground_of(attribute, after.font.get()));
    const auto background = static_cast<std::size_t>(shown_background_of(attribute, after.ice_colours));
    if (before_colours[foreground] != after_colours[foreground] || before_colours[background] != after_colours[background])
        return true;
    if (glyph_blinks(attribute, after.ice_colours) && before_phase.characters_shown != after_phase.characters_shown)
        return true;
    return cursor_drawn_at(before, before_phase, row, column) != cursor_drawn_at(after, after_phase, row, column);
}
}  // namespace

std::vector<CellSpan> changed_cells(const Model& before, BlinkPhase before_phase, const Model& after,
                                    BlinkPhase after_phase) {
    std::vector<CellSpan> spans;
    if (same_picture(before, before_phase, after, after_phase)) return spans;
    const auto before_colours = colours_of(before);
    const auto after_colours = colours_of(after);
    for (int row = 0; row < screen_rows; ++row) {
        int first = -1, last = -1;
        for (int column = 0; column < after.columns; ++column) {
            if (!cell_differs(before, before_phase, before_colours, after, after_phase, after_colours, row, column)) continue;
            if (first < 0) first = column;
            last = column;
        }
        if (first >= 0) spans.push_back({row, first, last});
    }
    return spans;
}

double tone_seconds(double ticks) { return std::max(ticks / ticks_per_second, shortest_tone_seconds); }

Painter::Painter() : pixels_(static_cast<std::size_t>(canvas_pixels)) {}

std::vector<CellSpan> Painter::paint(const Model& model, BlinkPhase phase) {
    std::vector<CellSpan> spans;
    if (drawn_ && !same_geometry(*drawn_, model)) drawn_.reset();
    if (drawn_) {
        spans = changed_cells(*drawn_, drawn_phase_, model, phase);
        for (const auto& span : spans) render_cells(model, phase, span.row, span.first_column, span.last_column, pixels_);
    } else {
        pixels_.assign(static_cast<std::size_t>(canvas_pixels_of(model)), 0);
        render_model(model, phase, pixels_);
        for (int row = 0; row < screen_rows; ++row) spans.push_back({row, 0, model.columns - 1});
    }
    drawn_ = model;
    drawn_phase_ = phase;
    return spans;
}

}  // namespace prism::vga
