// The window's 8x16 font: blanks and blocks where the screens rely on them,
// line drawing that joins across cells, and a glyph for every character.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "console/vga/text_font.hpp"

namespace prism::vga {
namespace {

const Glyph& glyph_of(int byte) { return text_font[static_cast<std::size_t>(byte)]; }

int lit_pixels(const Glyph& glyph) {
    int count = 0;
    for (int row = 0; row < glyph_height; ++row)
        for (int column = 0; column < glyph_width; ++column) count += glyph_pixel(glyph, row, column);
    return count;
}

TEST(WindowFont, BlanksBlocksAndShades) {
    struct Case {
        int byte;
        int top, bottom, left, right;  // the lit rectangle, inclusive; top > bottom for an empty glyph
    };
    const Case cases[] = {
        {0x00, 1, 0, 0, 0}, {0x20, 1, 0, 0, 0}, {0xFF, 1, 0, 0, 0},  // the three blanks
        {0xDB, 0, 15, 0, 7},                                           // █
        {0xDC, 8, 15, 0, 7}, {0xDF, 0, 7, 0, 7},                       // ▄ ▀
        {0xDD, 0, 15, 0, 3}, {0xDE, 0, 15, 4, 7},                      // ▌ ▐
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        for (int row = 0; row < glyph_height; ++row)
            for (int column = 0; column < glyph_width; ++column)
                EXPECT_EQ(glyph_pixel(glyph_of(c.byte), row, column),
                          row >= c.top && row <= c.bottom && column >= c.left && column <= c.right)
                    << "row " << row << " column " << column;
    }
    // ░ ▒ ▓ light a quarter, a half and three quarters of the cell.
    EXPECT_EQ(lit_pixels(glyph_of(0xB0)), 32);
    EXPECT_EQ(lit_pixels(glyph_of(0xB1)), 64);
    EXPECT_EQ(lit_pixels(glyph_of(0xB2)), 96);
}

// The shades repeat a two-row pattern that tiles across cells, leaning the
// way a VGA card's do: a picture shaded with them shows the same grain here.
TEST(WindowFont, ShadesKeepTheirPattern) {
    struct Case {
        int byte;
        const char* even_rows;
        const char* odd_rows;
    };
    const Case cases[] = {
        {0xB0, "...#...#", ".#...#.."},  // ░
        {0xB1, ".#.#.#.#", "#.#.#.#."},  // ▒
        {0xB2, "##.###.#", ".###.###"},  // ▓
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        for (int row = 0; row < glyph_height; ++row) {
            const char* pattern = row % 2 == 0 ? c.even_rows : c.odd_rows;
            for (int column = 0; column < glyph_width; ++column)
                EXPECT_EQ(glyph_pixel(glyph_of(c.byte), row, column), pattern[column] == '#')
                    << "row " << row << " column " << column;
        }
    }
}

TEST(WindowFont, StraightLinesReachTheCellEdges) {
    // ─: one row, lit from edge to edge.
    std::vector<int> lit_rows;
    for (int row = 0; row < glyph_height; ++row)
        if (glyph_of(0xC4)[static_cast<std::size_t>(row)] != 0) lit_rows.push_back(row);
    ASSERT_EQ(lit_rows.size(), 1u);
    EXPECT_EQ(glyph_of(0xC4)[static_cast<std::size_t>(lit_rows[0])], 0xFF);
    // │ and ║: the same columns lit on every row, top to bottom.
    for (int byte : {0xB3, 0xBA}) {
        SCOPED_TRACE(byte);
        EXPECT_NE(glyph_of(byte)[0], 0);
        for (int row = 1; row < glyph_height; ++row) EXPECT_EQ(glyph_of(byte)[static_cast<std::size_t>(row)], glyph_of(byte)[0]);
    }
}

// The arms of every line-drawing character and their weights.
enum Weight { none, single, twin };
struct Arms {
    int byte;
    Weight up, down, left, right;
};
constexpr Arms box[] = {
    {0xB3, single, single, none, none}, {0xB4, single, single, single, none}, {0xB5, single, single, twin, none},
    {0xB6, twin, twin, single, none},   {0xB7, none, twin, single, none},     {0xB8, none, single, twin, none},
    {0xB9, twin, twin, twin, none},     {0xBA, twin, twin, none, none},       {0xBB, none, twin, twin, none},
    {0xBC, twin, none, twin, none},     {0xBD, twin, none, single, none},     {0xBE, single, none, twin, none},
    {0xBF, none, single, single, none}, {0xC0, single, none, none, single},   {0xC1, single, none, single, single},
    {0xC2, none, single, single, single}, {0xC3, single, single, none, single}, {0xC4, none, none, single, single},
    {0xC5, single, single, single, single}, {0xC6, single, single, none, twin}, {0xC7, twin, twin, none, single},
    {0xC8, twin, none, none, twin},     {0xC9, none, twin, none, twin},       {0xCA, twin, none, twin, twin},
    {0xCB, none, twin, twin, twin},     {0xCC, twin, twin, none, twin},       {0xCD, none, none, twin, twin},
    {0xCE, twin, twin, twin, twin},     {0xCF, single, none, twin, twin},     {0xD0, twin, none, single, single},
    {0xD1, none, single, twin, twin},   {0xD2, none, twin, single, single},   {0xD3, twin, none, none, single},
    {0xD4, single, none, none, twin},   {0xD5, none, single, none, twin},     {0xD6, none, twin, none, single},
    {0xD7, twin, twin, single, single}, {0xD8, single, single, twin, twin},   {0xD9, single, none, single, none},
    {0xDA, none, single, none, single},
};

// Edges as bit sets: a row's byte for top and bottom, one bit a row for a column.
unsigned top(int byte) { return glyph_of(byte)[0]; }
unsigned bottom(int byte) { return glyph_of(byte)[glyph_height - 1]; }
unsigned column_bits(int byte, int column) {
    unsigned bits = 0;
    for (int row = 0; row < glyph_height; ++row) bits |= unsigned{glyph_pixel(glyph_of(byte), row, column)} << row;
    return bits;
}
// The pixels of │ or ║ across a row, and of ─ or ═ down a column.
unsigned vertical_line(Weight weight) { return weight == none ? 0 : top(weight == single ? 0xB3 : 0xBA); }
unsigned horizontal_line(Weight weight) { return weight == none ? 0 : column_bits(weight == single ? 0xC4 : 0xCD, 0); }

// Every line-drawing character meets its neighbours where │ ║ ─ ═ do: the
// pixels on each edge are those of the straight line of the same weight.
TEST(WindowFont, LineDrawingJoinsAcrossCells) {
    ASSERT_NE(vertical_line(single), vertical_line(twin));
    ASSERT_NE(horizontal_line(single), horizontal_line(twin));
    for (const auto& b : box) {
        SCOPED_TRACE(b.byte);
        EXPECT_EQ(top(b.byte), vertical_line(b.up));
        EXPECT_EQ(bottom(b.byte), vertical_line(b.down));
        EXPECT_EQ(column_bits(b.byte, 0), horizontal_line(b.left));
        EXPECT_EQ(column_bits(b.byte, glyph_width - 1), horizontal_line(b.right));
    }
}

// A line that runs straight through a junction stays unbroken across the
// cell (╫'s bar, ╪'s pillar, ┼ both ways), except where a double line meets
// a double line and the inner strokes turn the corner (╬ ╦ ╠ ...).
TEST(WindowFont, StraightLinesRunUnbrokenThroughJunctions) {
    for (const auto& b : box) {
        SCOPED_TRACE(b.byte);
        const bool double_branch_across = b.left == twin || b.right == twin;
        const bool double_branch_along = b.up == twin || b.down == twin;
        if (b.up != none && b.up == b.down && !(b.up == twin && double_branch_across)) {
            const unsigned line = vertical_line(b.up);
            for (int row = 0; row < glyph_height; ++row)
                EXPECT_EQ(glyph_of(b.byte)[static_cast<std::size_t>(row)] & line, line) << "row " << row;
        }
        if (b.left != none && b.left == b.right && !(b.left == twin && double_branch_along)) {
            const unsigned line = horizontal_line(b.left);
            for (int column = 0; column < glyph_width; ++column)
                EXPECT_EQ(column_bits(b.byte, column) & line, line) << "column " << column;
        }
    }
}

TEST(WindowFont, EveryCharacterHasItsOwnGlyph) {
    std::set<Glyph> seen;
    for (int byte = 1; byte <= 0xFE; ++byte) {
        if (byte == 0x20) continue;
        SCOPED_TRACE(byte);
        EXPECT_GT(lit_pixels(glyph_of(byte)), 0);
        EXPECT_TRUE(seen.insert(glyph_of(byte)).second) << "same glyph as an earlier byte";
    }
}

// Letters, digits and punctuation leave the eighth column dark, so that
// neighbours never touch (the underscore runs on, as an underline must).
TEST(WindowFont, TextGlyphsKeepTheirSpacingColumn) {
    for (int byte = 0x21; byte <= 0x7E; ++byte) {
        if (byte == '_') continue;
        SCOPED_TRACE(byte);
        for (int row = 0; row < glyph_height; ++row) EXPECT_FALSE(glyph_pixel(glyph_of(byte), row, glyph_width - 1));
    }
}

}  // namespace
}  // namespace prism::vga
