// Rendering the model: every cell is drawn from the font in its own colours.
// A change draws only the cells it touches (a blink phase or the cursor is a
// handful of cells); only a new palette draws all 256,000 pixels again.
#include "console/vga/canvas.hpp"

#include <algorithm>
#include <cassert>

namespace prism::vga {

Pixel pixel_of(DacEntry entry) {
    return Pixel{widen_dac_level(entry.red)} << 16 | Pixel{widen_dac_level(entry.green)} << 8 | widen_dac_level(entry.blue);
}

namespace {
std::array<Pixel, 16> colours_of(const Model& model) {
    std::array<Pixel, 16> colour{};
    for (std::size_t c = 0; c < colour.size(); ++c)
        colour[c] = pixel_of(model.dac[static_cast<std::size_t>(dac_entry_of_colour[c])]);
    return colour;
}

bool cursor_drawn(const Model& model, BlinkPhase phase) {
    return model.cursor_visible && phase.cursor_shown && model.cursor_row >= 1 && model.cursor_row <= screen_rows &&
           model.cursor_column >= 1 && model.cursor_column <= screen_columns;
}

bool cursor_at(const Model& model, BlinkPhase phase, int row, int column) {
    return cursor_drawn(model, phase) && row == model.cursor_row - 1 && column == model.cursor_column - 1;
}

void draw_cell(const Model& model, const std::array<Pixel, 16>& colour, BlinkPhase phase, int row, int column,
               std::span<Pixel> pixels) {
    const std::size_t cell = static_cast<std::size_t>(row * row_bytes + column * cell_bytes);
    const std::uint8_t character = model.cells[cell];
    const std::uint8_t attribute = model.cells[cell + 1];
    const int cell_number = row * screen_columns + column;
    const Pixel background = exact_colour_of(model, cell_number, false).value_or(
        colour[static_cast<std::size_t>(shown_background_of(attribute, model.ice_colours))]);
    const Pixel foreground = exact_colour_of(model, cell_number, true).value_or(
        colour[static_cast<std::size_t>(shown_foreground_of(attribute, model.font.get()))]);
    const bool glyph_hidden = glyph_blinks(attribute, model.ice_colours) && !phase.characters_shown;
    const bool has_cursor = cursor_at(model, phase, row, column);
    const Glyph& glyph = text_font[character];
    const CardFont* font = model.font.get();
    Pixel* out = pixels.data() + (row * glyph_height) * canvas_width + column * glyph_width;
    for (int y = 0; y < glyph_height; ++y, out += canvas_width) {
        if (has_cursor && y >= cursor_first_row && y <= cursor_last_row) {
            std::fill_n(out, glyph_width, foreground);
            continue;
        }
        const std::uint8_t bits = glyph_hidden ? 0 : font ? font->row_bits(character, attribute, y) : glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < glyph_width; ++x) out[x] = glyph_bit(bits, x) ? foreground : background;
    }
}

// Whether a cell looks different in the two pictures.
bool cell_differs(const Model& before, BlinkPhase before_phase, const Model& after, BlinkPhase after_phase, int row,
                  int column) {
    const std::size_t cell = static_cast<std::size_t>(row * row_bytes + column * cell_bytes);
    if (before.cells[cell] != after.cells[cell] || before.cells[cell + 1] != after.cells[cell + 1]) return true;
    const int cell_number = row * screen_columns + column;
    for (const bool side : {true, false})
        if (exact_colour_of(before, cell_number, side) != exact_colour_of(after, cell_number, side)) return true;
    if (glyph_blinks(after.cells[cell + 1], after.ice_colours) && before_phase.characters_shown != after_phase.characters_shown)
        return true;
    return cursor_at(before, before_phase, row, column) != cursor_at(after, after_phase, row, column);
}
}  // namespace

void render_model(const Model& model, BlinkPhase phase, std::span<Pixel> pixels) {
    assert(pixels.size() == static_cast<std::size_t>(canvas_pixels));
    const auto colour = colours_of(model);
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) draw_cell(model, colour, phase, row, column, pixels);
}

void render_cells(const Model& model, BlinkPhase phase, int row, int first_column, int last_column,
                  std::span<Pixel> pixels) {
    assert(pixels.size() == static_cast<std::size_t>(canvas_pixels));
    assert(row >= 0 && row < screen_rows && first_column >= 0 && last_column < screen_columns);
    const auto colour = colours_of(model);
    for (int column = first_column; column <= last_column; ++column) draw_cell(model, colour, phase, row, column, pixels);
}

std::optional<CellRect> render_changes(const Model& before, BlinkPhase before_phase, const Model& after,
                                       BlinkPhase after_phase, std::span<Pixel> pixels) {
    assert(pixels.size() == static_cast<std::size_t>(canvas_pixels));
    // A new palette, bit 7 read another way or another font changes cells everywhere.
    if (before.dac != after.dac || before.ice_colours != after.ice_colours || before.font != after.font) {
        render_model(after, after_phase, pixels);
        return CellRect{0, 0, screen_rows, screen_columns};
    }
    const auto colour = colours_of(after);
    std::optional<CellRect> changed;
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            if (!cell_differs(before, before_phase, after, after_phase, row, column)) continue;
            draw_cell(after, colour, after_phase, row, column, pixels);
            if (!changed) changed = CellRect{row, column, row + 1, column + 1};
            changed->top = std::min(changed->top, row);
            changed->left = std::min(changed->left, column);
            changed->bottom = std::max(changed->bottom, row + 1);
            changed->right = std::max(changed->right, column + 1);
        }
    return changed;
}

std::vector<Pixel> render_model(const Model& model, BlinkPhase phase) {
    std::vector<Pixel> pixels(static_cast<std::size_t>(canvas_pixels));
    render_model(model, phase, pixels);
    return pixels;
}

}  // namespace prism::vga
