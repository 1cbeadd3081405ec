// The VGA picture of the model: 80x25 cells of 8x16 pixels, the colours taken
// from the model's DAC, blink and the underline cursor. Free of any backend
// (the window shows it; a screenshot can save it), and pure, so the tests can
// look at every pixel without a display.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/text_font.hpp"

namespace prism::vga {

inline constexpr int canvas_width = screen_columns * glyph_width;   // 640
inline constexpr int canvas_height = screen_rows * glyph_height;    // 400
inline constexpr int canvas_pixels = canvas_width * canvas_height;

// The VGA cursor in its start-up shape: the cell's two bottom scan lines.
inline constexpr int cursor_first_row = 14;
inline constexpr int cursor_last_row = 15;

// A pixel as 0x00RRGGBB (SDL's RGB888).
using Pixel = std::uint32_t;

// A DAC entry's levels widened to eight bits each.
Pixel pixel_of(DacEntry entry);

// The sixteen text colours as the model's DAC makes them.
using TextColours = std::array<Pixel, 16>;
TextColours colours_of(const Model& model);

// Where the two blinking things are in their cycles.
struct BlinkPhase {
    bool characters_shown = true;  // cells with attribute bit 7 show their glyph
    bool cursor_shown = true;      // the cursor (when the model shows it at all)
    friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The phase `since_start` after the screen was first shown: blinking cells
// and the cursor both show in the first half of each period.
constexpr BlinkPhase blink_phase_at(Clock::duration since_start) {
    return {blink_shown(since_start, blink_half_period), blink_shown(since_start, cursor_blink_half_period)};
}

// The first moment (since start) after `since_start` when either phase changes.
constexpr Clock::duration next_phase_change(Clock::duration since_start) {
    const auto characters = next_blink_change(since_start, blink_half_period);
    const auto cursor = next_blink_change(since_start, cursor_blink_half_period);
    return characters < cursor ? characters : cursor;
}

// Whether the cursor is drawn in the cell at `row`, `column` (0-based): the
// model shows it there, on the screen, and it is in its shown half.
bool cursor_drawn_at(const Model& model, BlinkPhase phase, int row, int column);

// Draws the whole model into `pixels` (canvas_pixels of them, row-major).
void render_model(const Model& model, BlinkPhase phase, std::span<Pixel> pixels);
std::vector<Pixel> render_model(const Model& model, BlinkPhase phase);

// Draws only the cells `first_column..last_column` (0-based) of `row`
// (0-based) into `pixels`, exactly as render_model draws them.
void render_cells(const Model& model, BlinkPhase phase, int row, int first_column, int last_column,
                  std::span<Pixel> pixels);

}  // namespace prism::vga
