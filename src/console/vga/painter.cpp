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
    return a_phase == b_phase && a.cells == b.cells && a.dac == b.dac && a.ice_colours == b.ice_colours &&
           a.font == b.font && a.exact_colours == b.exact_colours && a.cursor_visible == b.cursor_visible &&
           (!a.cursor_visible || (a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column));
}

bool cell_differs(const Model& before, BlinkPhase before_phase, const TextColours& before_colours, const Model& after,
                  BlinkPhase after_phase, const TextColours& after_colours, int row, int column) {
    const auto at = cell_offset(row, column);
    const std::uint8_t attribute = after.cells[at + 1];
    if (before.cells[at] != after.cells[at] || before.cells[at + 1] != attribute) return true;
    if ((attribute & blink_bit) && before.ice_colours != after.ice_colours) return true;
    if (before.font != after.font) return true;
    const int cell = row * screen_columns + column;
    for (const bool foreground_side : {true, false})
        if (exact_colour_of(before, cell, foreground_side) != exact_colour_of(after, cell, foreground_side)) return true;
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
        for (int column = 0; column < screen_columns; ++column) {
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
    if (drawn_) {
        spans = changed_cells(*drawn_, drawn_phase_, model, phase);
        for (const auto& span : spans) render_cells(model, phase, span.row, span.first_column, span.last_column, pixels_);
    } else {
        render_model(model, phase, pixels_);
        for (int row = 0; row < screen_rows; ++row) spans.push_back({row, 0, screen_columns - 1});
    }
    drawn_ = model;
    drawn_phase_ = phase;
    return spans;
}

}  // namespace prism::vga
