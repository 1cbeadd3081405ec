// Importing the scene's own formats: ANSI art (.ans) and raw screens (.bin),
// with their SAUCE records. The cases are the faults ANSI loaders are known
// for: bold said twice, a bare ESC[m, SUB before the record, iCE colours.
#include <gtest/gtest.h>

#include <string>

#include "art/artsource.hpp"
#include "sauce_record.hpp"

namespace prism::art {
namespace {

using testing::bytes_of;
using testing::sauce;

// Feeds short byte strings to import_ans and import_bin and compares the resulting cells,
// attributes and grid sizes with values worked out by hand. Most ANSI cases go through ans(),
// which names its input piece.ans; the tests that need a SAUCE record append the result of sauce()
// to the art and call the importer directly. The table-driven tests run their cases in one loop
// and print the case's description with a failure. The iCE tests go one step further and follow an
// imported grid into to_ansi, cells_needing_ice and ice_warning.
ArtGrid ans(std::string_view text) { return import_ans(bytes_of(text), "piece.ans"); }

// Row and column count from 0, while the cursor sequences in the cases count from 1. The attribute
// is a PC text attribute: foreground in the low four bits, background in bits 4 to 6, blink in bit
// 7. ANSI and PC number their colours differently: 33 on 44 with bold is foreground 6 + 8 on
// background 1, so 0x1E.
struct Expect {
    int row, column;
    std::uint8_t character, attribute;
};

TEST(AnsImport, ColoursAndCursorMoves) {
    const struct {
        const char* what;
        std::string text;
        std::vector<Expect> cells;
        // The total catches cells that the list above does not name. Gaps count too, since they
        // are filled with written black spaces: in the cursor position case X at row 2, column 4
        // makes five written cells and Y at the origin the sixth. In the save and restore case,
        // row 0 has two and row 4 has nine, 11 together.
        int written;  // cells written in all
    } cases[] = {
        {"plain text is light grey on black", "Hi", {{0, 0, 'H', 0x07}, {0, 1, 'i', 0x07}}, 2},
        {"bold said twice is bright once", "\x1b[1;1;31mA\x1b[1mB", {{0, 0, 'A', 0x0C}, {0, 1, 'B', 0x0C}}, 2},
        {"a bare ESC[m resets", "\x1b[1;33;44mA\x1b[mB", {{0, 0, 'A', 0x1E}, {0, 1, 'B', 0x07}}, 2},
        {"ESC[0m resets, an empty parameter is 0", "\x1b[5;32mA\x1b[0mB\x1b[36;mC", {{0, 0, 'A', 0x82}, {0, 1, 'B', 0x07}, {0, 2, 'C', 0x07}}, 3},
        {"blink is the high bit", "\x1b[5;37;41mA\x1b[25mB", {{0, 0, 'A', 0xC7}, {0, 1, 'B', 0x47}}, 2},
        {"39 and 49 are the default colours", "\x1b[32;45m\x1b[39mA\x1b[49mB", {{0, 0, 'A', 0x57}, {0, 1, 'B', 0x07}}, 2},
        {"22 ends bold", "\x1b[1;34mA\x1b[22mB", {{0, 0, 'A', 0x09}, {0, 1, 'B', 0x01}}, 2},
        {"reverse swaps the colours", "\x1b[33;44;7mA\x1b[27mB", {{0, 0, 'A', 0x61}, {0, 1, 'B', 0x16}}, 2},
        {"extended colours are passed over", "\x1b[38;5;196;31mA\x1b[48;2;1;2;3;44mB", {{0, 0, 'A', 0x04}, {0, 1, 'B', 0x14}}, 2},
        {"CR LF starts a row, LF alone does too", "A\r\nB\nC", {{0, 0, 'A', 0x07}, {1, 0, 'B', 0x07}, {2, 0, 'C', 0x07}}, 3},
        {"cursor position is 1-based, row first", "\x1b[3;5HX\x1b[fY", {{2, 4, 'X', 0x07}, {2, 0, ' ', 0x00}, {0, 0, 'Y', 0x07}}, 6},
        {"forward leaves black spaces inside a row", "A\x1b[2CB", {{0, 0, 'A', 0x07}, {0, 1, ' ', 0x00}, {0, 2, ' ', 0x00}, {0, 3, 'B', 0x07}}, 4},
        {"up, down and back", "AB\x1b[BC\x1b[AD\x1b[4DE", {{0, 0, 'E', 0x07}, {0, 1, 'B', 0x07}, {0, 3, 'D', 0x07}, {1, 2, 'C', 0x07}}, 7},
        {"save and restore", "A\x1b[s\x1b[5;9HB\x1b[uC", {{0, 0, 'A', 0x07}, {0, 1, 'C', 0x07}, {4, 8, 'B', 0x07}}, 11},
        {"erase to the end of the row", "ABCD\x1b[3D\x1b[K", {{0, 0, 'A', 0x07}}, 1},
        {"clear screen homes the cursor", "AB\r\nCD\x1b[2JE", {{0, 0, 'E', 0x07}}, 1},
        {"SUB ends the art", "AB\x1a" "CD", {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}}, 2},
        {"control bytes other than ESC CR LF TAB SUB are glyphs", "\x03\x7f", {{0, 0, 0x03, 0x07}, {0, 1, 0x7F, 0x07}}, 2},
        {"CP437 bytes pass through", "\xdb\xb0", {{0, 0, 0xDB, 0x07}, {0, 1, 0xB0, 0x07}}, 2},
        {"a broken sequence is dropped", "\x1b[3\x01X", {{0, 0, 0x01, 0x07}, {0, 1, 'X', 0x07}}, 2},
    };
    for (const auto& c : cases) {
        const ArtGrid grid = ans(c.text);
        for (const Expect& e : c.cells) {
            // This has to be an ASSERT and come first: the lookup below needs an existing row, and
            // a failed ASSERT leaves the test before reaching it.
            ASSERT_LT(e.row, grid.height()) << c.what;
            const ArtCell& cell = grid.cell(e.row, e.column);
            EXPECT_TRUE(cell.written) << c.what << " at " << e.row << "," << e.column;
            EXPECT_EQ(cell.character, e.character) << c.what << " at " << e.row << "," << e.column;
            EXPECT_EQ(cell.attribute, e.attribute) << c.what << " at " << e.row << "," << e.column;
        }
        int written = 0;
        // The flag adds 0 or 1, so a cell overwritten later still counts once, as where E replaces
        // A in the up, down and back case.
        for (const ArtCell& cell : grid.cells) written += cell.written;
        EXPECT_EQ(written, c.written) << c.what;
    }
}

// The rows as the scene's reference renderer lays them out (docs/art-import.md):
// one string a row, '.' for a cell not written, rows from the top.
TEST(AnsImport, RowsAndTabsAsTheReferenceRendererLaysThemOut) {
    // Exactly one row of the default width. Its last character already moves the cursor to column
    // 0 of the next row, so a following CR LF moves down once more and leaves an empty row
    // between, while a CR alone changes nothing.
    const std::string full(80, '#');
    const struct {
        // Tabs add 8 to the column instead of going to fixed stops: from column 1, counted from 0,
        // the cursor reaches 9, so eight spaces lie between a and b. From column 72 the sum is 80
        // and from 75 it is 83; both continue at column 0 of the next row, and the cells jumped
        // over at the end of the old row stay unwritten.
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"a full row wraps at once: CR LF after it leaves an empty row", full + "\r\nb", {full, "", "b"}},
        {"LF alone after a full row does the same", full + "\nb", {full, "", "b"}},
        {"CR after a full row stays on the new row", full + "\rb", {full, "b"}},
        {"text after a full row goes on on the next", full + "b", {full, "b"}},
        {"79 columns then CR LF is one row", std::string(79, '#') + "\r\nb", {std::string(79, '#'), "b"}},
        {"two full rows then CR LF", full + full + "\r\nb", {full, full, "", "b"}},
        {"a full row at the end adds no row", full + "\r\n", {full}},
        {"up after a full row reaches the row just filled", full + "\x1b[Ab", {"b" + full.substr(1)}},
        {"forward past the row's end: the next character wraps", "a\x1b[100Cb", {"a", "b"}},
        {"forward to the last column stays on the row", "a\x1b[78Cb", {"a" + std::string(78, ' ') + "b"}},
        {"a tab moves 8 columns on", "a\tb", {"a        b"}},
        {"a tab at column 1 reaches column 9", "\tb", {"        b"}},
        {"two tabs", "\t\tb", {std::string(16, ' ') + "b"}},
        {"a tab from column 73 wraps to the next row", std::string(72, '#') + "\tbb", {std::string(72, '#'), "bb"}},
        {"a tab past the row's end wraps as well", std::string(75, '#') + "\tbb", {std::string(75, '#'), "bb"}},
    };
    for (const auto& c : cases) {
        const ArtGrid grid = ans(c.text);
        std::vector<std::string> rows;
        // Only the height decides how many rows are compared, so a cursor left on a new row
        // without writing there must not add one: the full row followed by CR LF still gives one
        // row.
        for (int r = 0; r < grid.height(); ++r) {
            std::string row;
            for (int col = 0; col < grid.width; ++col) {
                const ArtCell& cell = grid.cell(r, col);
                // A space in the expected text therefore means a written cell, and a dot inside a
                // row would mean an unwritten one. Trailing dots are cut below so that the
                // expected rows need no padding to 80; the case texts contain no dots of their own
                // that this could remove.
                row += cell.written ? static_cast<char>(cell.character) : '.';
            }
            while (!row.empty() && row.back() == '.') row.pop_back();
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

// The first argument of sauce() sets the width here. Twelve characters at width 10 put ten in row
// 0 and two in row 1, so column 1 is the last written cell of the second row.
TEST(AnsImport, SauceWidthWrapsEarlier) {
    const ArtGrid grid = import_ans(bytes_of(std::string(12, 'c') + sauce(10)), "narrow.ans");
    EXPECT_EQ(grid.width, 10);
    ASSERT_EQ(grid.height(), 2);
    EXPECT_EQ(grid.cell(1, 1).character, 'c');
    EXPECT_FALSE(grid.cell(1, 2).written);
}

// The art stops at the first SUB, so neither the zz after it nor the comment lines may appear as
// cells. The second half reads the record by itself; sauce() supplies its own EOF byte, which is
// why two characters of art give a content size of 3.
TEST(AnsImport, SauceRecordAndCommentsAreNotArt) {
    // Editors keep junk after SUB; the comment block holds text too.
    const ArtGrid grid = import_ans(bytes_of("XY\x1Azz" + sauce(80, 0, 1, 1, {"drawn for prism", "second line"})), "piece.ans");
    ASSERT_EQ(grid.height(), 1);
    EXPECT_EQ(grid.cell(0, 0).character, 'X');
    EXPECT_FALSE(grid.cell(0, 2).written);

    const auto record = read_sauce(bytes_of("XY" + sauce(80, 0, 1, 1, {"drawn for prism"})));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "Test piece");
    EXPECT_EQ(record->group, "orb");
    EXPECT_EQ(record->content_size, 3u);  // "XY" and the EOF byte
    EXPECT_EQ(record->comments, std::vector<std::string>{"drawn for prism"});
    EXPECT_FALSE(read_sauce(bytes_of("no record here")));
}

// Both imports store the same attribute: background 4, foreground 7 and the high bit make 0xC7.
// Only the grid's ice_colours flag tells the two meanings apart, so code that shows a cell has to
// look at the flag as well.
TEST(AnsImport, IceColoursMakeTheHighBitABrightBackground) {
    const std::string art = "\x1b[5;41mA";
    const ArtGrid blinking = ans(art);
    const ArtGrid ice = import_ans(bytes_of(art + sauce(80, 1)), "ice.ans");
    EXPECT_EQ(blinking.cell(0, 0).attribute, 0xC7);
    EXPECT_EQ(ice.cell(0, 0).attribute, 0xC7);
    EXPECT_FALSE(blinking.ice_colours);
    EXPECT_TRUE(ice.ice_colours);
    // Shown: blink on red, or no blink on light red (255, 85, 85).
    EXPECT_NE(to_ansi(blinking).find("\x1b[0;5;38;2;170;170;170;48;2;170;0;0m"), std::string::npos);
    // With iCE the upper four bits are one background number: 0xC7 gives 12, light red, and the
    // blink parameter 5 is left out of the sequence.
    EXPECT_NE(to_ansi(ice).find("\x1b[0;38;2;170;170;170;48;2;255;85;85m"), std::string::npos);
    // PabloDraw's mode switch turns iCE on inside the art as well.
    EXPECT_TRUE(ans("\x1b[?33hA").ice_colours);
}

TEST(AnsImport, CellsThatNeedIceAreCountedForTheWarning) {
    const struct {
        const char* what;
        std::string text;
        // A cell counts only when the grid has iCE on and the cell's own high bit is set. In the
        // last case A and B have it, and C comes after the reset, so the count is 2.
        int cells;
    } cases[] = {
        {"blink without iCE needs nothing", "\x1b[5;41mAB", 0},
        {"iCE without a high bit needs nothing", "\x1b[?33h\x1b[41mAB", 0},
        {"iCE and two high bits", "\x1b[?33h\x1b[5;41mAB\x1b[0mC", 2},
    };
    for (const auto& c : cases) {
        const ArtGrid grid = ans(c.text);
        EXPECT_EQ(cells_needing_ice(grid), c.cells) << c.what;
        EXPECT_EQ(ice_warning(grid, "prism.dat").empty(), c.cells == 0) << c.what;
    }
    // Pins the whole text, including the singular for one cell and the art's name in front, which
    // comes from ans().
    EXPECT_EQ(ice_warning(ans("\x1b[?33h\x1b[5mA"), "prism.dat"),
              "piece.ans: iCE colours cannot travel into prism.dat: 1 cell with a bright background will blink on a dark one instead");
}

// The width in the record is enough for the refusal, although the art itself is a single
// character; it is neither cut nor wrapped to 80.
TEST(AnsImport, ArtWiderThanTheScreenIsRefused) {
    EXPECT_THROW(import_ans(bytes_of("A" + sauce(160)), "wide.ans"), ArtError);
}

TEST(BinImport, PairsFillRowsOf80Cells) {
    std::string data;
    // The braces build the string from two single characters, so the zero byte is kept and does
    // not end it. Eighty pairs fill row 0, and the pair for i = 80 opens row 1 with 'a' + 2, a
    // 'c'.
    for (int i = 0; i < 81; ++i) data += std::string{static_cast<char>(i == 0 ? 0 : 'a' + i % 26), static_cast<char>(0x8F)};
    const ArtGrid grid = import_bin(bytes_of(data), "raw.bin");
    ASSERT_EQ(grid.width, 80);
    ASSERT_EQ(grid.height(), 2);
    EXPECT_EQ(grid.cell(0, 0), (ArtCell{0, 0x8F, true}));  // byte 0 is a cell like any other
    EXPECT_EQ(grid.cell(1, 0), (ArtCell{'a' + 80 % 26, 0x8F, true}));
    EXPECT_FALSE(grid.cell(1, 1).written);
    EXPECT_FALSE(grid.ice_colours);
}

// For raw screens SAUCE keeps half the width in its file type field, so the 10 here means 20
// columns and 40 pairs make two rows. The EOF byte in front of the record would otherwise be left
// over as half a pair.
TEST(BinImport, SauceGivesWidthAndIceAndTheEofByteIsDropped) {
    std::string data;
    for (int i = 0; i < 40; ++i) data += std::string{'x', static_cast<char>(0xF1)};
    const ArtGrid grid = import_bin(bytes_of(data + sauce(0, 1, 5, 10)), "narrow.bin");
    EXPECT_EQ(grid.width, 20);
    EXPECT_EQ(grid.height(), 2);
    EXPECT_TRUE(grid.ice_colours);
    EXPECT_EQ(grid.cell(1, 19), (ArtCell{'x', 0xF1, true}));
}

}  // namespace
}  // namespace prism::art
