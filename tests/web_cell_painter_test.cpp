// The page's picture, drawn cell by cell: after any run of changes it must be
// exactly the whole-frame picture of the model, and a frame must draw only
// the cells whose look changed.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "console/web/cell_painter.hpp"
#include "console/vga/vga.hpp"

namespace prism::web {
namespace {

using vga::BlinkPhase;

// The first flag shows blinking characters and the second the cursor, so a test that passes this
// value twice changes nothing but the model.
constexpr BlinkPhase all_shown{true, true};

// Fills the character and attribute pairs with A to Z over and over. Row 1 starts at cell 80, and
// 80 % 26 = 2 makes it begin with C, so neighbouring rows differ and a scroll shows. Attribute
// 0x07 leaves bit 7 clear: nothing blinks until a test sets it.
Model start_model() {
    Model model;
    model.dac = standard_dac();
    model.cursor_visible = false;
    for (std::size_t i = 0; i < model.cells.size(); i += 2) {
        model.cells[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
        model.cells[i + 1] = 0x07;
    }
    return model;
}

// Row and column count from 0, unlike the model's cursor, which counts from 1. Nothing checks the
// range, so callers must stay within 0..24 and 0..79.
void put(Model& model, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const auto at = static_cast<std::size_t>(row * row_bytes + column * cell_bytes);
    model.cells[at] = character;
    model.cells[at + 1] = attribute;
}

// An ASSERT in here leaves only this helper, and the calling test runs on; a caller that loops has
// to check for the failure itself.
void expect_whole_picture(const CellPainter& painter, const Model& model, BlinkPhase phase) {
    const auto whole = vga::render_model(model, phase);
    const auto drawn = painter.pixels();
    // Must come before the loop, which indexes both pictures by the size of one.
    ASSERT_EQ(drawn.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(drawn[i], rgba_of(whole[i])) << "pixel " << i % vga::canvas_width << "," << i / vga::canvas_width;
}

TEST(CellPainter, PixelsAreCanvasBytesInRedGreenBlueAlphaOrder) {
    const RgbaPixel pixel = rgba_of(0x123456);
    std::uint8_t bytes[4];
    // Looks at the bytes as they lie in memory, since the integer's value alone would not show
    // their order.
    std::memcpy(bytes, &pixel, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x56);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST(CellPainter, FirstFrameDrawsEveryCellAndAnUnchangedOneNone) {
    CellPainter painter;
    const auto model = start_model();
    const auto spans = painter.paint(model, all_shown);
    ASSERT_EQ(spans.size(), static_cast<std::size_t>(screen_rows));
    // The last column belongs to the span, hence the + 1.
    for (const auto& span : spans) EXPECT_EQ(span.last_column - span.first_column + 1, screen_columns);
    EXPECT_TRUE(painter.paint(model, all_shown).empty());
    expect_whole_picture(painter, model, all_shown);
}

TEST(CellPainter, DrawsOnlyTheCellsWhoseLookChanged) {
    struct Case {
        const char* what;
        void (*change)(Model&);
        BlinkPhase phase;
        // Row, first column and last column, from 0. A row has one span from its leftmost to its
        // rightmost change: columns 2 and 70 give {0, 2, 70}.
        std::vector<CellSpan> drawn;
    };
    // Offset 5 * row_bytes + 41 is the attribute byte of column 20 (2 * 20 + 1). The cursor at row
    // 2, column 5 counts from 1 and so is expected in span {1, 4, 4}.
    const Case cases[] = {
        {"one character", [](Model& m) { put(m, 3, 10, 'x', 0x07); }, all_shown, {{3, 10, 10}}},
        {"the same character written again", [](Model& m) { put(m, 3, 10, m.cells[3 * row_bytes + 20], 0x07); }, all_shown, {}},
        {"two cells of a row and one of another",
         [](Model& m) { put(m, 0, 2, '1', 0x1F); put(m, 0, 70, '2', 0x07); put(m, 24, 79, '3', 0x07); }, all_shown,
         {{0, 2, 70}, {24, 79, 79}}},
        {"a colour no cell uses", [](Model& m) { m.dac[60] = {1, 2, 3}; }, all_shown, {}},
        {"the colour every cell's foreground uses", [](Model& m) { m.dac[7] = {10, 10, 10}; }, all_shown,
         [] { std::vector<CellSpan> all; for (int r = 0; r < screen_rows; ++r) all.push_back({r, 0, 79}); return all; }()},
        {"a blink turn with no blinking cell", [](Model&) {}, BlinkPhase{false, true}, {}},
        {"a blink turn with one blinking cell", [](Model& m) { m.cells[5 * row_bytes + 41] = 0x87; }, BlinkPhase{false, true},
         {{5, 20, 20}}},
        {"the cursor shown", [](Model& m) { m.cursor_visible = true; m.cursor_row = 2; m.cursor_column = 5; }, all_shown,
         {{1, 4, 4}}},
        {"the cursor shown in its dark half", [](Model& m) { m.cursor_visible = true; }, BlinkPhase{true, false}, {}},
        {"iCE colours turned on brighten the one bit-7 cell",
         [](Model& m) { m.cells[5 * row_bytes + 41] = 0x97; m.ice_colours = true; }, all_shown, {{5, 20, 20}}},
    };
    for (const auto& c : cases) {
        // The painter compares with its previous frame, so each case needs a new one, or the case
        // before would show up in its spans.
        CellPainter painter;
        auto model = start_model();
        painter.paint(model, all_shown);
        c.change(model);
        EXPECT_EQ(painter.paint(model, c.phase), c.drawn) << c.what;
        expect_whole_picture(painter, model, c.phase);
    }
}

TEST(CellPainter, TurningIceColoursRedrawsOnlyTheBitSevenCells) {
    CellPainter painter;
    auto model = start_model();
    // Put in before the first paint, so the cell is already drawn, as a blinking one, when iCE
    // colours are turned on.
    put(model, 7, 3, 'x', 0x9E);
    painter.paint(model, all_shown);
    model.ice_colours = true;
    EXPECT_EQ(painter.paint(model, BlinkPhase{false, true}), (std::vector<CellSpan>{{7, 3, 3}}));
    expect_whole_picture(painter, model, BlinkPhase{false, true});
    EXPECT_TRUE(painter.paint(model, all_shown).empty()) << "nothing blinks with iCE colours";
}

TEST(CellPainter, CursorMovesRedrawTheCellItLeftAndTheCellItReached) {
    CellPainter painter;
    auto model = start_model();
    model.cursor_visible = true;
    model.cursor_row = 4;
    model.cursor_column = 7;
    painter.paint(model, all_shown);
    model.cursor_row = 9;
    model.cursor_column = 1;
    // Cursor (4, 7) is cell (3, 6) and (9, 1) is cell (8, 0). The cell it left must be redrawn
    // too, or the old cursor would stay in the picture.
    EXPECT_EQ(painter.paint(model, all_shown), (std::vector<CellSpan>{{3, 6, 6}, {8, 0, 0}}));
    expect_whole_picture(painter, model, all_shown);
}

// Any run of changes (scrolls, fades, blink turns, cursor moves, random
// cells) leaves the same picture as drawing the last model whole.
TEST(CellPainter, ARunOfChangesEndsInTheWholePicture) {
    // The fixed seed repeats the same run in a given build. Case 0 draws several numbers within
    // one call, whose order C++ leaves to the compiler, so another compiler may get another run.
    std::mt19937 random(17);
    // One painter lives through all the frames, so a cell it wrongly skips stays stale and is
    // caught by the comparison.
    CellPainter painter;
    auto model = start_model();
    BlinkPhase phase = all_shown;
    for (int frame = 0; frame < 60; ++frame) {
        switch (random() % 5) {
        case 0:  // a few cells, some blinking
            for (int i = 0; i < 12; ++i)
                put(model, static_cast<int>(random() % 25), static_cast<int>(random() % 80), static_cast<std::uint8_t>(random()),
                    static_cast<std::uint8_t>(random()));
            break;
        case 1:  // a fade step
            // Palette components have six bits, hence 0..63; giving all three the same value makes
            // each entry a grey.
            for (auto& entry : model.dac) entry.red = entry.green = entry.blue = static_cast<std::uint8_t>(random() % 64);
            break;
        case 2:  // a scroll of rows 5..22
            // The ranges overlap, which std::copy allows here because the destination starts
            // before the source. Row 22 keeps its old content.
            std::copy(model.cells.begin() + 6 * row_bytes, model.cells.begin() + 23 * row_bytes, model.cells.begin() + 5 * row_bytes);
            break;
        case 3:
            phase = {static_cast<bool>(random() % 2), static_cast<bool>(random() % 2)};
            break;
        default:
            model.cursor_visible = random() % 2;
            model.cursor_row = 1 + static_cast<int>(random() % 25);
            model.cursor_column = 1 + static_cast<int>(random() % 80);
        }
        painter.paint(model, phase);
        expect_whole_picture(painter, model, phase);
        // Stops at the first wrong frame; without this each later frame could report the same
        // damage again.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace prism::web
