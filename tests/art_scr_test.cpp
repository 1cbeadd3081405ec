// The screen text format: what a .scr file draws, crops of other screens,
// and the faults the tools refuse, each named by file, line and column.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "art/artsource.hpp"

namespace prism::art {
namespace {

// Parses .scr text into grids and checks the cells, the place on the screen and the position
// reported for each fault. The first tests hand text straight to parse_scr under the name Box.scr,
// so no file is needed. Crops name another file, so their tests write small sources into a
// temporary folder and go through load_art. The last test also passes a loaded grid to crunch,
// which refuses a gap that loading accepts.
ArtGrid parse(std::string_view text, const char* file = "Box.scr") { return parse_scr(text, file); }

TEST(ScrSource, LayersAndLegendMakeCells) {
    const ArtGrid grid = parse(
        "# A box with a blinking mark.\n"
        "at 3 5\n"
        "legend\n"
        "  k 0 7          # black on light grey\n"
        "  b 12 1 blink\n"
        "  s skip\n"
        "glyphs\n"
        "╔═x\n"  // x is not drawn: its key is `skip`
        "║x\n"
        "colours\n"
        "kkss\n"
        "kb k\r\n");
    EXPECT_TRUE(grid.is_screen);
    EXPECT_EQ(grid.at_row, 3);
    EXPECT_EQ(grid.at_column, 5);
    // Row 3, column 5 counted from 1, at 160 bytes a row and 2 a cell, is 328.
    EXPECT_EQ(image_offset(grid), 2 * 160 + 4 * 2);
    ASSERT_EQ(grid.height(), 2);
    // The colour rows set the width: the first glyph row has only three characters. The CR at the
    // end of the last line adds no column.
    ASSERT_EQ(grid.width, 4);
    const struct {
        int row, column;
        ArtCell cell;
    } cases[] = {
        {0, 0, {0xC9, 0x70, true}}, {0, 1, {0xCD, 0x70, true}}, {0, 2, {' ', 0, false}}, {0, 3, {' ', 0, false}},
        {1, 0, {0xBA, 0x70, true}}, {1, 1, {'x', 0x9C, true}},  {1, 2, {' ', 0, false}}, {1, 3, {' ', 0x70, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(grid.cell(c.row, c.column), c.cell) << c.row << "," << c.column;
}

// Without an `at` line the text is long art, not a screen, and glyphs 1 to 31 are allowed; the
// fault table below has the same heart refused in a screen.
TEST(ScrSource, LongArtHasNoPlaceAndMayUseLowGlyphs) {
    const ArtGrid grid = parse("legend\nA 14 0\nglyphs\n☺♥⌂\ncolours\nAAA\n", "piece.scr");
    EXPECT_FALSE(grid.is_screen);
    EXPECT_EQ(grid.name, "piece");
    EXPECT_EQ(grid.cell(0, 0).character, 1);
    EXPECT_EQ(grid.cell(0, 1).character, 3);
    EXPECT_EQ(grid.cell(0, 2).character, 127);
}

TEST(ScrSource, BlankLinesAtTheEndOfALayerAreNoRows) {
    // As MainScreen0.scr is saved: a blank row 2, blank lines closing both layers.
    const ArtGrid grid = parse("at 1 1\nlegend\nA 7 0\nglyphs\nab\n\ncd\n\ncolours\nAA\n\nAA\n\n\n");
    ASSERT_EQ(grid.height(), 3);
    EXPECT_FALSE(grid.cell(1, 0).written);
    EXPECT_EQ(grid.cell(2, 1).character, 'd');
}

TEST(ScrSource, FaultsNameTheFileLineAndColumn) {
    const struct {
        const char* what;
        const char* text;
        int line, column;
        const char* message;
    } cases[] = {
        {"unknown colour key", "at 1 1\nlegend\nA 7 0\nglyphs\nabc\ncolours\nAAZ\n", 7, 3, "unknown colour key 'Z'"},
        {"glyph outside code page 437", "at 1 1\nlegend\nA 7 0\nglyphs\na€c\ncolours\nAAA\n", 5, 2, "not a code page 437 character"},
        {"tab is no glyph", "legend\nA 7 0\nglyphs\na\tc\ncolours\nAAA\n", 4, 2, "not a code page 437 character"},
        {"glyph 1-31 in a screen", "at 2 2\nlegend\nA 7 0\nglyphs\nab♥\ncolours\nAAA\n", 5, 3, "a screen cannot draw"},
        {"more colour rows than glyph rows", "at 1 1\nlegend\nA 7 0\nglyphs\nab\ncolours\nAA\nAA\n", 8, 0, "layers of different shapes"},
        {"more glyph rows than colour rows", "at 1 1\nlegend\nA 7 0\nglyphs\nab\ncd\ncolours\nAA\n", 6, 0, "layers of different shapes"},
        {"glyph past its colour row", "at 1 1\nlegend\nA 7 0\nglyphs\nabc\ncolours\nAA\n", 5, 3, "past the end of its colour row"},
        {"glyph over a blank colour row", "at 1 1\nlegend\nA 7 0\nglyphs\nab\n  c\ncolours\nAA\n\n", 6, 3, "past the end of its colour row"},
        {"image past column 80", "at 1 79\nlegend\nA 7 0\nglyphs\nabc\ncolours\nAAA\n", 7, 3, "runs past column 80"},
        {"image below row 25", "at 25 1\nlegend\nA 7 0\nglyphs\na\nb\ncolours\nA\nA\n", 9, 0, "runs below row 25"},
        {"long art wider than 80", "legend\nA 7 0\nglyphs\n\ncolours\n" /* 81 keys */
                                   "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
         6, 81, "wider than 80"},
        {"name differs from the file", "name Other\nat 1 1\nlegend\n", 1, 0, "the file is 'Box.scr'"},
        {"at off the screen", "at 26 1\n", 1, 0, "not on the 80x25 screen"},
        {"at without numbers", "at one two\n", 1, 0, "at ROW COLUMN"},
        {"foreground out of range", "legend\nA 16 0\n", 2, 1, "foreground 16"},
        {"background out of range", "legend\n  A 7 8\n", 2, 3, "background 8"},
        {"key twice", "legend\nA 7 0\nA 1 0\n", 3, 1, "twice"},
        {"key of two characters", "legend\nAB 7 0\n", 2, 1, "one character"},
        {"legend line without colours", "legend\nA 7\n", 2, 1, "KEY FOREGROUND BACKGROUND"},
        {"unknown header line", "# fine\ncolour 7\n", 2, 1, "unknown header line"},
        {"second section", "legend\nlegend\n", 2, 0, "a second 'legend'"},
        {"no colours", "legend\nA 7 0\nglyphs\na\n", 4, 0, "no colours section"},
        {"crop with layers", "crop Main.scr 1 1 2 2\nlegend\n", 1, 0, "a crop has no legend"},
        {"crop rectangle upside down", "crop Main.scr 5 1 2 2\n", 1, 0, "not a rectangle"},
        {"glyph row not UTF-8", "legend\nA 7 0\nglyphs\nab\xFF\ncolours\nAAA\n", 4, 3, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.text);
            // Does not end the test, so the remaining cases still run. An exception of another
            // type is not caught here and fails the test as a whole.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ArtError& e) {
            // The name comes from the default argument of parse(), which the case with `name
            // Other` also relies on.
            EXPECT_EQ(e.file(), "Box.scr") << c.what;
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.what << ": " << e.what();
            // The table holds only a part of each message, so the wording around it may change
            // without breaking the test.
            EXPECT_NE(e.message().find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Crops read another screen of the same folder.
class ScrCrop : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("prism-crop-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        write("Main.scr",
              "at 2 3\n"
              "legend\nA 7 0\nB 15 1\n"
              "glyphs\nabcd\nefgh\nij\n"
              "colours\nAAAA\nABBA\nAA\n");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before load_art opens it.
    void write(const char* name, const std::string& text) { std::ofstream(folder_ / name) << text; }
    std::filesystem::path path(const char* name) const { return folder_ / name; }

    std::filesystem::path folder_;
};

// The numbers are top, left, bottom and right on the screen, both ends included: rows 3 to 4 and
// columns 4 to 6 give two rows of three. With no `at` of its own, the crop takes its place from
// the top left corner of that rectangle.
TEST_F(ScrCrop, TakesTheScreenRectangleOfItsSource) {
    write("Piece.scr", "# the middle\ncrop Main.scr 3 4 4 6\n");
    const ArtGrid grid = load_art(path("Piece.scr"));
    EXPECT_TRUE(grid.is_screen);
    EXPECT_EQ(grid.name, "Piece");
    EXPECT_EQ(grid.at_row, 3);
    EXPECT_EQ(grid.at_column, 4);
    ASSERT_EQ(grid.height(), 2);
    ASSERT_EQ(grid.width, 3);
    EXPECT_EQ(grid.cell(0, 0), (ArtCell{'f', 0x1F, true}));
    EXPECT_EQ(grid.cell(0, 2), (ArtCell{'h', 0x07, true}));
    EXPECT_EQ(grid.cell(1, 0), (ArtCell{'j', 0x07, true}));
    EXPECT_FALSE(grid.cell(1, 1).written);  // past the end of the source's row
}

// The `at` line changes only where the crop is placed; the cells still come from row 2, columns 3
// and 4 of the source.
TEST_F(ScrCrop, OwnAtMovesTheCrop) {
    write("Piece.scr", "crop Main.scr 2 3 2 4\nat 10 20\n");
    const ArtGrid grid = load_art(path("Piece.scr"));
    EXPECT_EQ(grid.at_row, 10);
    EXPECT_EQ(grid.at_column, 20);
    EXPECT_EQ(grid.cell(0, 1).character, 'b');
}

TEST_F(ScrCrop, FaultsPointIntoTheRightFile) {
    write("Missing.scr", "crop Nowhere.scr 1 1 1 1\n");
    // A file that crops itself is stopped by the limit on nesting.
    write("Loop.scr", "crop Loop.scr 1 1 1 1\n");
    std::filesystem::create_directory(path("Folder.scr"));
    std::filesystem::create_directory(path("Folder.bin"));
    write("OfFolder.scr", "crop Folder.scr 1 1 1 1\n");
    write("OfBinFolder.scr", "crop Folder.bin 1 1 1 1\n");
    write("Broken.scr", "at 1 1\nlegend\nA 7 0\nglyphs\nab\ncolours\nA?\n");
    write("OfBroken.scr", "crop Broken.scr 1 1 1 2\n");
    // Main.scr starts at column 3, so column 2 of the crop is not written
    // and the cells after it cannot be reached.
    write("Gap.scr", "crop Main.scr 2 2 2 4\n");
    const struct {
        const char* file;
        const char* in_file;
        int line;
        const char* message;
    } cases[] = {
        {"Missing.scr", "Missing.scr", 1, "cannot open the crop source"},
        {"Loop.scr", "Loop.scr", 1, "nested too deep"},
        {"OfFolder.scr", "OfFolder.scr", 1, "cannot open the crop source"},
        {"OfBinFolder.scr", "OfBinFolder.scr", 1, "not a plain file"},
        {"OfBroken.scr", "Broken.scr", 7, "unknown colour key '?'"},
    };
    for (const auto& c : cases) {
        try {
            load_art(path(c.file));
            ADD_FAILURE() << c.file << ": no error";
        } catch (const ArtError& e) {
            // Only the last part of the path is compared, since the folder differs from run to
            // run.
            EXPECT_EQ(std::filesystem::path(e.file()).filename(), c.in_file) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
    // Loading stands outside the try block because it has to succeed: an unwritten cell is legal
    // in a grid, and only crunch objects to it.
    const ArtGrid gap = load_art(path("Gap.scr"));
    try {
        crunch(gap);
        ADD_FAILURE() << "Gap.scr: no error";
    } catch (const ArtError& e) {
        EXPECT_EQ(std::filesystem::path(e.file()).filename(), "Main.scr") << e.what();
        EXPECT_EQ(e.line(), 10) << e.what();
        EXPECT_NE(e.message().find("screen row 2, column 2"), std::string::npos) << e.what();
        EXPECT_NE(e.message().find("cropped into"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace prism::art
