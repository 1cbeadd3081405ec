// Palette levels and fades, the reveal and collapse effects, the scrolls and
// the row copy.
#include "screen/effects.hpp"
#include "screen/palette.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using testing::ScreenTest;

TEST(Palette, LevelsGiveDimNormalAndBrightIntensities) {
    struct Case {
        int colour, level;
        DacEntry entry;
    };
    // Each component is the level times a factor from 0 to 3: colour 14 at level 1 gives 3, 3 and
    // 1, and colour 1 at level 10 gives blue 2 * 10 = 20. At level 21 the factors 1, 2 and 3 give
    // 21, 42 and 63, the top of a 6-bit DAC component.
    const Case cases[] = {
        {6, 21, {42, 21, 0}},  {9, 21, {21, 21, 63}}, {7, 21, {42, 42, 42}}, {8, 21, {21, 21, 21}},
        {15, 21, {63, 63, 63}}, {1, 10, {0, 0, 20}},  {14, 1, {3, 3, 1}},    {12, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colour_at_level(c.colour, c.level), c.entry) << c.colour << "@" << c.level;
}

class PaletteTest : public ScreenTest {};

TEST_F(PaletteTest, LevelWritesTheFifteenEntriesOnlyAndNeverEntryZero) {
    // Entries 0 and 6 get values that no palette level produces, so a stray write to either would
    // show up below.
    model().dac[0] = {1, 2, 3};
    model().dac[6] = {9, 9, 9};  // not a text colour's entry
    set_palette_level(0);
    for (int entry : palette_write_order) EXPECT_EQ(model().dac[entry], (DacEntry{0, 0, 0})) << entry;
    EXPECT_EQ(model().dac[0], (DacEntry{1, 2, 3}));
    EXPECT_EQ(model().dac[6], (DacEntry{9, 9, 9}));
    set_palette_level(21);
    // Text colours reach the DAC through other entry numbers: colour 6 through entry 20 and colour
    // 9 through entry 57, with the same values as in the table of cases above.
    EXPECT_EQ(model().dac[20], (DacEntry{42, 21, 0}));
    EXPECT_EQ(model().dac[57], (DacEntry{21, 21, 63}));
    for (int entry : palette_write_order) EXPECT_EQ(model().dac[entry], standard_dac()[entry]) << entry;
}

TEST_F(PaletteTest, FadesRunTwentyTwoStepsFromTheirOwnEndWhateverThePaletteShows) {
    headless.keep_frames = true;
    set_palette_level(21);  // a lit screen
    // Setting the level presents a frame too, so the list is emptied to leave only the fade's own
    // frames.
    headless.frames.clear();
    fade_in();
    // Every step is presented: the first one black, the last one the standard palette.
    std::vector<int> levels;
    // Entry 63 is bright white, whose red is three times the level, so dividing by 3 gives the
    // level back.
    for (const auto& frame : headless.frames) levels.push_back(frame.dac[63].red / 3);
    std::vector<int> expected;
    for (int level = 0; level <= 21; ++level) expected.insert(expected.end(), {level, level});  // set, then delay
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(delay_counts(), std::vector<long>(22, 200));
    headless.frames.clear();
    set_palette_level(0);  // a black screen
    headless.frames.clear();
    fade_out();
    // The fade out starts from full brightness although the screen was black just before, because
    // it does not look at the current palette.
    EXPECT_EQ(headless.frames.front().dac[63].red, 63);
    EXPECT_EQ(headless.frames.back().dac[63].red, 0);
}

class EffectsTest : public ScreenTest {};

TEST_F(EffectsTest, DelayOfNothingReturnsAtOnceAndOtherwiseWaitsItsTicks) {
    delay(0);
    delay(-5);
    EXPECT_TRUE(headless.waits.empty());
    delay(1);
    delay(375);
    EXPECT_EQ(delay_counts(), (std::vector<long>{1, 375}));
    // The waits add up to 1 + 375 ticks, so the zero and negative delays added nothing.
    EXPECT_EQ(headless.elapsed(), 376 * delay_tick);
}

TEST_F(EffectsTest, RevealDrawsFromBothEndsThenRecoloursFromTheMiddle) {
    // Each step's cells, as the frame presented at each delay shows them.
    headless.keep_frames = true;
    fill_screen('.', 0x07);
    // The three letters and the added space make four cells centred on column 40, in columns 38 to
    // 41. Two steps draw the pairs from the outside in, and three more recolour them, which makes
    // the five delays.
    reveal_text(12, 40, "XYZ", 0, 8, 75);
    EXPECT_EQ(delay_counts(), std::vector<long>(5, 75));
    ASSERT_EQ(headless.frames.size(), 5u);
    auto cell = [&](int step, int column) {
        const auto& cells = headless.frames[static_cast<std::size_t>(step)].cells;
        // Row and column count from 1, and a cell is a character byte followed by its attribute:
        // row 12, column 38 is at 11 * 160 + 37 * 2 = 1834.
        const int at = (12 - 1) * 160 + (column - 1) * 2;
        return std::pair<char, int>(static_cast<char>(cells[at]), cells[at + 1]);
    };
    using P = std::pair<char, int>;
    // First pass in colour 0: X and the added space, then Y and Z.
    EXPECT_EQ(cell(0, 38), P('X', 0x00));
    EXPECT_EQ(cell(0, 41), P(' ', 0x00));
    EXPECT_EQ(cell(0, 39), P('.', 0x07));
    EXPECT_EQ(cell(1, 39), P('Y', 0x00));
    EXPECT_EQ(cell(1, 40), P('Z', 0x00));
    // Second pass in colour 8 from the middle out.
    EXPECT_EQ(cell(2, 39), P('Y', 0x08));
    EXPECT_EQ(cell(2, 40), P('Z', 0x08));
    // The outer pair is recoloured last, so X is still in colour 0 while the middle is already in
    // colour 8.
    EXPECT_EQ(cell(2, 38), P('X', 0x00));
    EXPECT_EQ(cell(4, 38), P('X', 0x08));
    EXPECT_EQ(cell(4, 41), P(' ', 0x08));
    EXPECT_EQ(text_at(12, 37, 6), ".XYZ .");
    EXPECT_EQ(current_foreground(), 8);
    EXPECT_EQ(cursor_column(), 39);  // just right of the first character
}

TEST_F(EffectsTest, TwoCharacterRevealTakesOneStepThenTwo) {
    // An even length needs no added space: the one pair fills columns 9 and 10.
    reveal_text(3, 10, "ab", 7, 15, 120);
    EXPECT_EQ(delay_counts(), std::vector<long>(3, 120));
    EXPECT_EQ(text_at(3, 9, 2), "ab");
    EXPECT_EQ(attr_at(3, 9), 0x0F);
}

TEST_F(EffectsTest, CollapseClosesToOneLineAndLeavesABlankScreen) {
    // A visible character on a coloured background makes any cell the collapse fails to wipe stand
    // out.
    fill_screen('#', 0x4E);
    headless.keep_frames = true;
    collapse_screen();
    auto counts = delay_counts();
    // Thirteen steps of 160 ticks bring the lines together, and then forty steps of 30 ticks clear
    // the line that is left.
    std::vector<long> expected(13, 160);
    expected.insert(expected.end(), 40, 30);
    EXPECT_EQ(counts, expected);
    // At the last line step the two lines meet on row 13, the rest wiped.
    const auto& met = headless.frames[12].cells;
    // Cell offsets count rows from 0, so 12 * 160 is the start of row 13. 0xC4 is the horizontal
    // line character of code page 437, checked here at both ends of the row.
    EXPECT_EQ(met[12 * 160], 0xC4);
    EXPECT_EQ(met[12 * 160 + 79 * 2], 0xC4);
    EXPECT_EQ(met[11 * 160], ' ');
    EXPECT_EQ(met[13 * 160], ' ');
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(char_at(r, c), ' ') << r << "," << c;
            ASSERT_EQ(attr_at(r, c), 0x0F) << r << "," << c;
        }
    EXPECT_TRUE(headless.scrolls.empty()) << "printing on row 25 must not scroll";
    EXPECT_EQ(current_foreground(), 15);
    EXPECT_EQ(current_background(), 0);
}

TEST_F(EffectsTest, WindowScrollsMoveRowsSixToTwentyThreeOnly) {
    // Each row is filled with its own letter, A for row 1 to Y for row 25, so a letter tells which
    // row its text came from.
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        print(std::string(80, static_cast<char>('A' + r - 1)));
    }
    scroll_window_up();
    EXPECT_EQ(row_text(5), std::string(80, 'E'));
    // Row 6 now holds what was on row 7, and the F row is lost. The row freed at the bottom gets
    // blanks with attribute 0.
    EXPECT_EQ(row_text(6), std::string(80, 'G'));
    EXPECT_EQ(row_text(22), std::string(80, 'W'));
    EXPECT_EQ(row_text(23), std::string(80, ' '));
    EXPECT_EQ(attr_at(23, 1), 0);
    EXPECT_EQ(row_text(24), std::string(80, 'X'));
    // This scroll starts from the result of the first, so G returns to row 7 but row 6 comes back
    // blank, not as F.
    scroll_window_down();
    EXPECT_EQ(row_text(6), std::string(80, ' '));
    EXPECT_EQ(attr_at(6, 80), 0);
    EXPECT_EQ(row_text(7), std::string(80, 'G'));
    EXPECT_EQ(row_text(23), std::string(80, 'W'));
    EXPECT_EQ(row_text(24), std::string(80, 'X'));
    // The platform is told the first and last row of each scroll, with true for up and false for
    // down.
    EXPECT_EQ(headless.scrolls, (std::vector<HeadlessPlatform::ScrollHint>{{6, 23, true}, {6, 23, false}}));
}

TEST_F(EffectsTest, ScreenScrollMovesEveryRowAndBlanksTheBottom) {
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        print(std::string(80, static_cast<char>('A' + r - 1)), semicolon);
    }
    scroll_screen_up();
    EXPECT_EQ(row_text(1), std::string(80, 'B'));
    EXPECT_EQ(row_text(24), std::string(80, 'Y'));
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(attr_at(25, 40), 0);
    // The hint covers all 25 rows, unlike the window's 6 to 23.
    EXPECT_EQ(headless.scrolls, (std::vector<HeadlessPlatform::ScrollHint>{{1, 25, true}}));
}

TEST_F(EffectsTest, RowCopyWritesOneRawRowAtItsOffset) {
    fill_screen('.', 0x07);
    std::array<char, 160> row{};
    for (int i = 0; i < 80; ++i) {
        row[static_cast<std::size_t>(i * 2)] = static_cast<char>('0' + i % 10);
        // In 0x9E the top bit is blink, over yellow on blue.
        row[static_cast<std::size_t>(i * 2 + 1)] = static_cast<char>(0x9E);  // blink survives the copy
    }
    // 3520 is 22 full rows of 160 bytes, which is the start of row 23.
    copy_row(row, 3520);  // row 23
    EXPECT_EQ(text_at(23, 1, 12), "012345678901");
    EXPECT_EQ(attr_at(23, 80), 0x9E);
    EXPECT_EQ(row_text(22), std::string(80, '.'));
    EXPECT_EQ(row_text(24), std::string(80, '.'));
    // Row 25 starts at 3840, and 120 bytes further is column 61. Only 40 of the 160 bytes fit,
    // which is 20 cells, so column 80 gets the twentieth digit, a 9.
    copy_row(row, 3840 + 120);  // an odd offset: what would run past the screen is dropped
    EXPECT_EQ(char_at(25, 61), '0');
    EXPECT_EQ(char_at(25, 80), '9');
}

}  // namespace
}  // namespace prism
