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

// The magazine's screen: 80x25 cells of 8x16 pixels.
inline constexpr int canvas_width = screen_columns * glyph_width;   // 640
inline constexpr int canvas_height = screen_rows * glyph_height;    // 400
inline constexpr int canvas_pixels = canvas_width * canvas_height;

// The card in 9-pixel mode: the line-drawing characters (C0-DF) repeat
// their 8th column in the 9th, every other character has its background.
inline constexpr int nine_pixel_width = 9;
inline constexpr std::uint8_t first_line_drawing = 0xC0, last_line_drawing = 0xDF;

// The pixels of one cell of the model, and of its picture (the art file
// viewer may show more than 80 columns, or 9-pixel cells).
constexpr int cell_width_of(const Model& model) { return model.nine_pixel_cells ? nine_pixel_width : glyph_width; }
constexpr int canvas_width_of(const Model& model) { return model.columns * cell_width_of(model); }
constexpr int canvas_pixels_of(const Model& model) { return canvas_width_of(model) * canvas_height; }

// How much taller than wide a pixel of a card whose cells are `cell_width`
// pixels wide shows: its 80 columns fill a 4:3 monitor (1.2 for 640x400,
// 1.35 for 720x400).
constexpr double tall_pixel_stretch(int cell_width) {
    return static_cast<double>(screen_columns * cell_width) / canvas_height * 3.0 / 4.0;
}
// The height a picture of `height` pixel rows of `model` is shown at.
int shown_height(const Model& model, int height);
// The picture's row shown at row `y` of `shown` rows, `height` rows stretched
// over them (each shown row the nearest above).
constexpr long source_row(long y, long height, long shown) {
    return shown == height ? y : y * height / (shown > 0 ? shown : 1);
}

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

// Draws the whole model into `pixels` (canvas_pixels_of(model) of them,
// row-major).
void render_model(const Model& model, BlinkPhase phase, std::span<Pixel> pixels);
std::vector<Pixel> render_model(const Model& model, BlinkPhase phase);

// Draws only the cells `first_column..last_column` (0-based) of `row`
// (0-based) into `pixels`, exactly as render_model draws them.
void render_cells(const Model& model, BlinkPhase phase, int row, int first_column, int last_column,
                  std::span<Pixel> pixels);

}  // namespace prism::vga
