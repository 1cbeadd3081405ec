// Rendering the model: every cell is drawn from the font in its own colours,
// the whole screen or a run of cells (the painter's changes).
#include "console/vga/canvas.hpp"

#include <algorithm>
#include <cassert>

namespace prism::vga {

// A level of 42 widens to 170 and 21 to 85, so the entry {42, 21, 0} becomes 0x00AA5500; the top
// byte stays zero.
Pixel pixel_of(DacEntry entry) {
    return Pixel{widen_dac_level(entry.red)} << 16 | Pixel{widen_dac_level(entry.green)} << 8 | widen_dac_level(entry.blue);
}

// Colours go through dac_entry_of_colour because text colours are not the first sixteen entries:
// colour 6 reads entry 20 and colour 8 entry 56.
TextColours colours_of(const Model& model) {
    TextColours colour{};
    for (std::size_t c = 0; c < colour.size(); ++c)
        colour[c] = pixel_of(model.dac[static_cast<std::size_t>(dac_entry_of_colour[c])]);
    return colour;
}

// The model counts the cursor from 1 and cells count from 0, so a cursor at row 1, column 80
// matches cell (0, 79). A cursor off the screen matches no cell.
bool cursor_drawn_at(const Model& model, BlinkPhase phase, int row, int column) {
    return model.cursor_visible && phase.cursor_shown && model.cursor_row >= 1 && model.cursor_row <= screen_rows &&
           model.cursor_column >= 1 && model.cursor_column <= screen_columns && row == model.cursor_row - 1 &&
           column == model.cursor_column - 1;
}

namespace {
// Fills the cell's 8x16 block completely, so nothing drawn there before shows through. The row and
// column are not checked here, and `colour` has to come from the same model.
void draw_cell(const Model& model, const TextColours& colour, BlinkPhase phase, int row, int column,
               std::span<Pixel> pixels) {
    const std::size_t cell = cell_offset(row, column);
    const std::uint8_t character = model.cells[cell];
    const std::uint8_t attribute = model.cells[cell + 1];
    const int cell_number = row * screen_columns + column;
    // An exact colour set for this cell and side wins; otherwise the attribute picks one of the
    // sixteen DAC colours.
    const Pixel background = exact_colour_of(model, cell_number, false).value_or(
        colour[static_cast<std::size_t>(shown_background_of(attribute, model.ice_colours))]);
    const Pixel foreground = exact_colour_of(model, cell_number, true).value_or(
        colour[static_cast<std::size_t>(shown_foreground_of(attribute, model.font.get()))]);
    const bool glyph_hidden = glyph_blinks(attribute, model.ice_colours) && !phase.characters_shown;
    const bool has_cursor = cursor_drawn_at(model, phase, row, column);
    const Glyph& glyph = text_font[character];
    const CardFont* font = model.font.get();
    // Cell (1, 2) starts at pixel 1 * 16 * 640 + 2 * 8 = 10256; each scan line then steps one
    // canvas width down.
    Pixel* out = pixels.data() + (row * glyph_height) * canvas_width + column * glyph_width;
    for (int y = 0; y < glyph_height; ++y, out += canvas_width) {
        // Tested before the glyph bits, so the cursor covers the glyph and still shows in a cell
        // whose glyph is blinked out.
        if (has_cursor && y >= cursor_first_row && y <= cursor_last_row) {
            std::fill_n(out, glyph_width, foreground);
            continue;
        }
        const std::uint8_t bits = glyph_hidden ? 0 : font ? font->row_bits(character, attribute, y) : glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < glyph_width; ++x) out[x] = glyph_bit(bits, x) ? foreground : background;
    }
}
}  // namespace

void render_model(const Model& model, BlinkPhase phase, std::span<Pixel> pixels) {
    assert(pixels.size() == static_cast<std::size_t>(canvas_pixels));
    const auto colour = colours_of(model);
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) draw_cell(model, colour, phase, row, column, pixels);
}

// Both ends are included, and a first column past the last draws nothing. Sharing draw_cell with
// render_model keeps partial and whole drawing identical.
void render_cells(const Model& model, BlinkPhase phase, int row, int first_column, int last_column,
                  std::span<Pixel> pixels) {
    assert(pixels.size() == static_cast<std::size_t>(canvas_pixels));
    assert(row >= 0 && row < screen_rows && first_column >= 0 && last_column < screen_columns);
    const auto colour = colours_of(model);
    for (int column = first_column; column <= last_column; ++column) draw_cell(model, colour, phase, row, column, pixels);
}

std::vector<Pixel> render_model(const Model& model, BlinkPhase phase) {
    std::vector<Pixel> pixels(static_cast<std::size_t>(canvas_pixels));
    render_model(model, phase, pixels);
    return pixels;
}

}  // namespace prism::vga
