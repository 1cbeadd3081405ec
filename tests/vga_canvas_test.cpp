// The canvas's picture of the model: glyphs in their cells' colours, the
// colours straight from the DAC, blink and the underline cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/vga/canvas.hpp"
#include "console/vga/painter.hpp"
#include "screen/palette.hpp"

namespace prism::vga {
namespace {

using namespace std::chrono_literals;

// Builds small text screens by hand, renders them to a pixel array and checks single pixels or
// whole cells against colours worked out in the test. The fixture holds one model, which a test
// changes through `put` or directly before calling `render_model`; that call takes the blink phase
// as an argument, so no clock is involved. Where a Painter appears, it first paints an earlier
// state and then the changed model, and its pixels must equal a full render. The last test leaves
// pictures aside and checks how elapsed time turns into phases.
constexpr BlinkPhase all_shown{true, true};
constexpr BlinkPhase all_hidden{false, false};

class WindowCanvas : public ::testing::Test {
protected:
    WindowCanvas() {
        model.dac = standard_dac();
        // With the cursor hidden, its lines cannot overlay a cell under test; cursor tests turn it
        // on themselves.
        model.cursor_visible = false;
    }
    // Row and column count from 1, as the model's cursor does, and are brought to zero base for
    // `cell_offset`. A cell is two bytes, the character and then its attribute.
    void put(int row, int column, char character, std::uint8_t attribute) {
        const auto at = cell_offset(row - 1, column - 1);
        model.cells[at] = static_cast<std::uint8_t>(character);
        model.cells[at + 1] = attribute;
    }
    // Pixels lie row after row, `canvas_width` to a row. Coordinates are not checked against the
    // canvas, so callers must stay inside it.
    static Pixel at(const std::vector<Pixel>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y * canvas_width + x)];
    }
    // Two lookups: the text colour picks a DAC entry, and that entry's present contents give the
    // pixel. Reading the DAC of the model passed in keeps the answer right after a fade.
    static Pixel colour(const Model& m, int text_colour) {
        return pixel_of(m.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(text_colour)])]);
    }
    // Every pixel of the cell (1-based row and column): the glyph's lit
    // pixels in `lit`, the rest in `dark`.
    static void expect_cell(const std::vector<Pixel>& pixels, int row, int column, std::uint8_t character, Pixel lit,
                            Pixel dark) {
        // The cell's top left pixel is ((column - 1) * 8, (row - 1) * 16), so row 3, column 5
        // starts at x 32, y 32. A failed ASSERT leaves just this helper, and the calling test
        // carries on.
        const Glyph& glyph = text_font[character];
        for (int y = 0; y < glyph_height; ++y)
            for (int x = 0; x < glyph_width; ++x)
                ASSERT_EQ(at(pixels, (column - 1) * glyph_width + x, (row - 1) * glyph_height + y),
                          glyph_pixel(glyph, y, x) ? lit : dark)
                    << "pixel " << x << "," << y << " of cell " << row << "," << column;
    }
    // GoogleTest builds a new fixture for each test, so changes made here do not leak into the
    // next one.
    Model model;
};

TEST_F(WindowCanvas, CellsShowTheirGlyphInForegroundOnBackground) {
    put(3, 5, 'A', 0x1E);    // yellow on blue
    put(3, 6, '\xC9', 0x4F); // ╔, white on red
    put(25, 80, 'g', 0x70);  // black on light grey, in the last cell
    const auto pixels = render_model(model, all_shown);
    expect_cell(pixels, 3, 5, 'A', 0xFFFF55, 0x0000AA);
    expect_cell(pixels, 3, 6, 0xC9, 0xFFFFFF, 0xAA0000);
    expect_cell(pixels, 25, 80, 'g', 0x000000, 0xAAAAAA);
    expect_cell(pixels, 3, 7, 0, 0, 0);  // untouched cells: black
}

TEST_F(WindowCanvas, AFontInTheCardDrawsItsGlyphs) {
    // Glyph g's rows all read g; 512 glyphs, the second half picked by bit 3.
    const struct {
        const char* what;
        int height, glyphs;
        std::uint8_t attribute;
        std::uint8_t row_bits;  // what every row of the 'A' cell shows
        Pixel lit;
    } cases[] = {
        {"16 rows", 16, 256, 0x0E, 'A', 0xFFFF55},
        {"8 rows spread over 16", 8, 256, 0x0E, 'A', 0xFFFF55},
        {"512 glyphs: bit 3 picks the second half, not the brightness", 16, 512, 0x0E, static_cast<std::uint8_t>('A' + 256 - 256 + 1), 0xAA5500},
    };
    for (const auto& c : cases) {
        // Rows are stored glyph after glyph, `height` bytes for each. Past glyph 255 the value is
        // g - 256 + 1, so 'A' in the second half is glyph 321 with rows of 66, which differ from
        // the 65 of glyph 'A' in the first half. Attribute 0x0E has bit 3 set, and the remaining
        // three bits give colour 6, hence 0xAA5500 in the 512-glyph case.
        auto font = std::make_shared<CardFont>();
        font->height = c.height;
        font->glyphs = c.glyphs;
        for (int g = 0; g < c.glyphs; ++g)
            for (int y = 0; y < c.height; ++y) font->rows.push_back(static_cast<std::uint8_t>(g < 256 ? g : g - 256 + 1));
        model.font = font;
        put(1, 1, 'A', c.attribute);
        const auto pixels = render_model(model, all_shown);
        for (int y = 0; y < glyph_height; ++y)
            for (int x = 0; x < glyph_width; ++x)
                ASSERT_EQ(at(pixels, x, y), glyph_bit(c.row_bits, x) ? c.lit : 0u) << c.what << ": pixel " << x << "," << y;
        // Another font is another picture everywhere.
        Model before = model;
        before.font = nullptr;
        Painter painter;
        painter.paint(before, all_shown);
        // A row yields at most one span, so as many spans as rows means that no row was left out
        // when the font changed.
        EXPECT_EQ(painter.paint(model, all_shown).size(), static_cast<std::size_t>(screen_rows)) << c.what;
        EXPECT_TRUE(std::ranges::equal(painter.pixels(), pixels)) << c.what;
    }
}

TEST_F(WindowCanvas, ExactColoursOverrideTheAttributesColours) {
    put(1, 1, '\xDB', 0x0C);  // a full block
    put(1, 2, ' ', 0x0C);
    const auto plain = render_model(model, all_shown);
    // Two entries a cell, foreground then background, so index 0 is the first cell's foreground
    // and index 3 the second cell's background. An entry of 0 lacks the marker and leaves the
    // attribute's colour in force.
    model.exact_colours.assign(2 * screen_rows * screen_columns, 0);
    model.exact_colours[0] = exact_colour_marker | 0xFF8000;  // cell 1's foreground
    model.exact_colours[3] = exact_colour_marker | 0x000040;  // cell 2's background
    // Going straight from a default model to this one must also report cells to draw.
    Painter from_nothing;
    from_nothing.paint(Model{}, all_shown);
    EXPECT_FALSE(from_nothing.paint(model, all_shown).empty());
    Model before = model;
    before.exact_colours.clear();
    Painter painter;
    painter.paint(before, all_shown);
    // Spans count from 0 and include both ends: row 0, columns 0 to 1. The other cells have no
    // marker, so they must not be redrawn.
    EXPECT_EQ(painter.paint(model, all_shown), (std::vector<CellSpan>{{0, 0, 1}}));
    const std::vector<Pixel> pixels(painter.pixels().begin(), painter.pixels().end());
    // A full block shows foreground at any pixel and a space shows background, so one sample from
    // each cell is enough.
    EXPECT_EQ(at(pixels, 3, 3), 0xFF8000u);
    EXPECT_EQ(at(pixels, glyph_width + 3, 3), 0x000040u);
    EXPECT_EQ(pixels, render_model(model, all_shown));
    EXPECT_NE(pixels, plain);
}

TEST_F(WindowCanvas, ColoursComeFromTheDacExactly) {
    struct Case {
        int text_colour;
        DacEntry entry;
        // The division drops the remainder: level 31 gives 125.47 and so 0x7D, and level 20 gives
        // 80.95 and so 0x50, where rounding would give 0x51.
        Pixel expected;
    };
    // Six-bit levels widen as v * 255 / 63; colour 6 is DAC entry 20 and
    // colours 8-15 are entries 56-63.
    const Case cases[] = {
        {1, {0, 0, 63}, 0x0000FF}, {6, {63, 0, 31}, 0xFF007D}, {6, {1, 2, 3}, 0x04080C},
        {8, {21, 21, 21}, 0x555555}, {15, {42, 63, 0}, 0xAAFF00}, {0, {10, 20, 30}, 0x285079},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text_colour);
        Model m = model;
        m.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(c.text_colour)])] = c.entry;
        // The same cell as foreground over colour 0 and as background under
        // colour 0: both sides follow the entry.
        const auto as_foreground = static_cast<std::uint8_t>(c.text_colour);
        // A background has three colour bits, at bits 4 to 6; bit 7 means blink here. That is why
        // colours 8 to 15 are tried as foreground alone.
        const auto as_background = static_cast<std::uint8_t>((c.text_colour & 7) << 4);
        const auto pixels_fg = [&] { Model n = m; n.cells[0] = 0xDB; n.cells[1] = as_foreground; return render_model(n, all_shown); }();
        EXPECT_EQ(at(pixels_fg, 0, 0), c.expected);
        if (c.text_colour < 8) {
            const auto pixels_bg = [&] { Model n = m; n.cells[0] = ' '; n.cells[1] = as_background; return render_model(n, all_shown); }();
            EXPECT_EQ(at(pixels_bg, 7, 15), c.expected);
        }
    }
}

TEST_F(WindowCanvas, EveryFadeLevelIsItsOwnColour) {
    put(1, 1, '\xDB', 0x0C);  // light red
    // This lies above the 24-bit colours, so the first level has nothing to collide with.
    Pixel previous = 0xFFFFFFFF;
    for (int level = 0; level <= palette_levels; ++level) {
        SCOPED_TRACE(level);
        // Colour 0 is left as it was. The others must be set again at each level, since the
        // picture takes its colours from the DAC.
        for (int c = 1; c <= 15; ++c) model.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(c)])] = colour_at_level(c, level);
        const Pixel shown = at(render_model(model, all_shown), 0, 0);
        EXPECT_EQ(shown, colour(model, 12));
        // Each level is compared with the one before it, so a fade step that changes nothing on
        // screen fails here.
        EXPECT_NE(shown, previous);
        previous = shown;
    }
    EXPECT_EQ(previous, 0xFF5555);
}

TEST_F(WindowCanvas, BlinkHidesTheGlyphOfBlinkingCellsOnly) {
    // 0x80 | 0x4E is 0xCE: bit 7 set, background 4 and foreground 14.
    put(10, 10, 'X', 0x80 | 0x4E);  // blinking yellow on red: bit 7 is blink, not a bright background
    put(10, 11, 'X', 0x4E);
    EXPECT_TRUE(has_blinking_cells(model.cells));
    const auto on = render_model(model, {true, false});
    const auto off = render_model(model, {false, false});
    expect_cell(on, 10, 10, 'X', 0xFFFF55, 0xAA0000);
    // A hidden glyph must look like a space: the background stays and no pixel is lit.
    expect_cell(off, 10, 10, ' ', 0xFFFF55, 0xAA0000);
    expect_cell(off, 10, 11, 'X', 0xFFFF55, 0xAA0000);

    put(10, 10, 'X', 0x4E);
    EXPECT_FALSE(has_blinking_cells(model.cells));
}

TEST_F(WindowCanvas, IceColoursMakeBitSevenABrightBackgroundThatNeverBlinks) {
    put(10, 10, 'X', 0x80 | 0x4E);
    model.ice_colours = true;
    EXPECT_FALSE(model_blinks(model));
    // With iCE colours the whole high nibble is the background: 0xCE gives 12, light red, where
    // blinking gave 4. The glyph must stay in both phases.
    for (const bool phase : {true, false}) expect_cell(render_model(model, {phase, false}), 10, 10, 'X', 0xFFFF55, 0xFF5555);
    model.ice_colours = false;
    EXPECT_TRUE(model_blinks(model));
}

TEST_F(WindowCanvas, TheCursorIsTheCellsBottomTwoLinesInItsForeground) {
    put(5, 7, 'M', 0x1A);  // light green on blue
    model.cursor_row = 5;
    model.cursor_column = 7;
    model.cursor_visible = true;
    const auto shown = render_model(model, {true, true});
    for (int y = 0; y < glyph_height; ++y)
        for (int x = 0; x < glyph_width; ++x) {
            // The cursor covers its lines whatever the glyph has there, and the glyph shows as
            // usual above them.
            const bool lit = y >= cursor_first_row || glyph_pixel(text_font['M'], y, x);
            ASSERT_EQ(at(shown, 6 * glyph_width + x, 4 * glyph_height + y), lit ? 0x55FF55u : 0x0000AAu) << x << "," << y;
        }
    expect_cell(render_model(model, {true, false}), 5, 7, 'M', 0x55FF55, 0x0000AA);  // its off phase
    model.cursor_visible = false;
    expect_cell(render_model(model, all_shown), 5, 7, 'M', 0x55FF55, 0x0000AA);
    // A cursor parked off the screen draws nothing anywhere.
    model.cursor_visible = true;
    model.cursor_row = 26;
    // No cell has bit 7 set, so the cursor is all that could make these two phases differ.
    EXPECT_EQ(render_model(model, all_shown), render_model(model, all_hidden));
}

TEST(WindowBlink, PhasesFollowTheVgaRate) {
    struct Case {
        Clock::duration since_start;
        bool shown;
        // Counted from the start, not from the moment asked about: at 266ms the answer is 267ms,
        // not 1ms. A time exactly on a turn belongs to the new phase, so 267ms is already hidden
        // and its next change is 534ms.
        Clock::duration next_change;
    };
    const Case cases[] = {
        {0ms, true, 267ms}, {266ms, true, 267ms}, {267ms, false, 534ms}, {533ms, false, 534ms}, {534ms, true, 801ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(c.since_start).count());
        EXPECT_EQ(blink_phase_at(c.since_start).characters_shown, c.shown);
        EXPECT_EQ(blink_phase_at(c.since_start).cursor_shown, c.shown);
        EXPECT_EQ(next_phase_change(c.since_start), c.next_change);
    }
}

}  // namespace
}  // namespace prism::vga
