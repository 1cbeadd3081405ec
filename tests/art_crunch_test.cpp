// Crunching: the stream's shape for the cases that decide its length, the
// faults that make a screen uncrunchable, and the round trip of every piece
// of art we have through the program's own decoder.
#include <algorithm>
#include <filesystem>
#include <string>

#include "art_required.hpp"
#include "art/artsource.hpp"
#include "screen/image.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using art::ArtError;
using art::ArtGrid;
using testing::ScreenTest;

// Gives only the bytes after the six-byte header, so the expected streams below need not repeat a
// width, height and length. The result is built from two iterators and is therefore a copy of that
// range; it relies on the image having at least six bytes.
std::vector<std::uint8_t> stream_of(const ArtGrid& grid) {
    const auto image = art::crunch(grid);
    return {image.begin() + 6, image.end()};
}

std::string screen_source(const std::string& at, const std::string& glyphs, const std::string& colours) {
    return "at " + at + "\nlegend\nA 7 0\nB 15 0\nC 15 1\nD 15 1 blink\nN 0 0\nglyphs\n" + glyphs + "colours\n" + colours;
}

// An empty row still yields its newline: rows_of(2, "") gives two blank glyph lines, so the colour
// rows alone decide which cells are written, as spaces.
std::string rows_of(int rows, const std::string& row) {
    std::string out;
    for (int i = 0; i < rows; ++i) out += row + "\n";
    return out;
}

TEST(Crunch, StreamIsTheShortestForEachCase) {
    using Bytes = std::vector<std::uint8_t>;
    // A run's count byte is one less than its length: 79 spaces are 0x19, 78, and two full rows of
    // 80 are 0x19, 159. Four full rows make 320 cells, more than one count byte can hold, so they
    // become 256 (0xFF) and 64 (63). In the colour case 0x1B toggles blinking, which is why it
    // comes before 'd' and again before 'N', along with 0x10 for the black background.
    const struct {
        const char* what;
        std::string source;
        Bytes stream;
    } cases[] = {
        {"one space is a literal, two are a run", screen_source("1 2", "a b  c\n", "AAAAAA\n"), {0x07, 'a', ' ', 'b', 0x19, 0x01, 'c', 0x18}},
        {"three equal characters are literals, four a run", screen_source("1 2", "xxxyyyy\n", "AAAAAAA\n"),
         {0x07, 'x', 'x', 'x', 0x1A, 0x03, 'y', 0x18}},
        {"only the colour parts that change are coded", screen_source("1 2", "abcdN\n", "ABCDB\n"),
         {0x07, 'a', 0x0F, 'b', 0x11, 'c', 0x1B, 'd', 0x10, 0x1B, 'N', 0x18}},
        {"attribute 0 needs no colour code", screen_source("1 2", "x\n", "N\n"), {'x', 0x18}},
        {"the colour carries over line breaks", screen_source("1 2", "a\nb\n", "B\nB\n"), {0x0F, 'a', 0x18, 'b', 0x18}},
        {"unwritten ends of rows and empty rows cost only line breaks", screen_source("1 2", "ab  \n\nc\n\n\n", "AA\n\nA\n  \n\n"),
         {0x07, 'a', 'b', 0x18, 0x18, 'c', 0x18}},
        {"nothing written is one line break", screen_source("1 2", "\n", "\n"), {0x18}},
        {"away from the left edge a run stays on its row", screen_source("1 2", rows_of(2, ""), rows_of(2, std::string(79, 'A'))),
         {0x07, 0x19, 78, 0x18, 0x19, 78, 0x18}},
        {"full rows at the left edge run on into the next", screen_source("1 1", rows_of(2, ""), rows_of(2, std::string(80, 'A'))),
         {0x07, 0x19, 159, 0x18}},
        {"only the rows after the last short one run on",
         screen_source("1 1", std::string(79, '#') + "\n" + rows_of(2, std::string(80, '#')), std::string(79, 'A') + "\n" + rows_of(2, std::string(80, 'A'))),
         {0x07, 0x1A, 78, '#', 0x18, 0x1A, 159, '#', 0x18}},
        {"runs longer than 256 cells are split", screen_source("1 1", rows_of(4, std::string(80, '#')), rows_of(4, std::string(80, 'A'))),
         {0x07, 0x1A, 0xFF, '#', 0x1A, 63, '#', 0x18}},
    };
    for (const auto& c : cases) {
        const ArtGrid grid = art::parse_scr(c.source, "Case.scr");
        EXPECT_EQ(stream_of(grid), c.stream) << c.what;
    }
}

// The cells are character and attribute pairs, all in 0x07. Written bare, 5 would set a colour and
// 0x18 would break the line, so even the single 5 becomes a run with count 0, and the two 0x18
// cells a run with count 1. The last 0x18 is the real line break.
TEST(Crunch, LowCodesAreWrittenThroughRuns) {
    // .bin art may hold bytes 0-31; only a character run can write them.
    const std::vector<std::uint8_t> cells = {5, 0x07, 0x18, 0x07, 0x18, 0x07, 'k', 0x07};
    EXPECT_EQ(stream_of(art::import_bin(cells, "low.bin")), (std::vector<std::uint8_t>{0x07, 0x1A, 0x00, 0x05, 0x1A, 0x01, 0x18, 'k', 0x18}));
}

// The size is the whole screen's, 80 by 25, though the art is one row of five cells. The three
// values are 16-bit, low byte first; the length 7 is one colour code, five letters and a line
// break, without the header.
TEST(Crunch, HeaderIsWidthHeightAndStreamLength) {
    const auto image = art::crunch(art::parse_scr(screen_source("3 3", "hello\n", "AAAAA\n"), "Case.scr"));
    ASSERT_GE(image.size(), 6u);
    EXPECT_EQ((std::vector<std::uint8_t>(image.begin(), image.begin() + 6)), (std::vector<std::uint8_t>{80, 0, 25, 0, 7, 0}));
    EXPECT_EQ(image.size(), 6u + 7u);
}

TEST(Crunch, RefusesWhatTheStreamCannotDraw) {
    const struct {
        const char* what;
        std::string source;
        // Counted in the source text from 1, while the message gives the place on the screen: in
        // the second case the art starts at row 4, so its second row is screen row 5. Column 0
        // goes with a fault that concerns a whole line.
        int line, column;
        const char* message;
    } cases[] = {
        {"a cell not written inside a row", screen_source("1 1", "abc\n", "A A\n"), 11, 2, "cell not written inside a row (screen row 1, column 2)"},
        {"a row that starts unwritten", screen_source("4 10", "abc\n  d\n", "AAA\n  A\n"), 13, 1, "(screen row 5, column 10)"},
        {"long art below row 25", "legend\nA 7 0\nglyphs\n" + rows_of(26, "x") + "colours\n" + rows_of(26, "A"), 56, 0, "runs below row 25"},
    };
    for (const auto& c : cases) {
        try {
            // Parsing is inside the try as well, so a fault raised by either step is checked in
            // the same way.
            art::crunch(art::parse_scr(c.source, "Case.scr"));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ArtError& e) {
            EXPECT_EQ(e.file(), "Case.scr") << c.what;
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.what << ": " << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The result holds only the art's own rows, so art at screen row 2 is still rows[0]. Columns are
// kept: column 4 starts at byte (4 - 1) * 2 = 6, with the character first and its attribute after
// it.
TEST(ScreenRows, UnwrittenCellsAreBlackSpacesAndCellsSitAtTheirColumn) {
    const auto rows = art::to_screen_rows(art::parse_scr(screen_source("2 4", "ab\n", "AB\n"), "Case.scr"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][6], 'a');
    EXPECT_EQ(rows[0][7], 0x07);
    EXPECT_EQ(rows[0][8], 'b');
    EXPECT_EQ(rows[0][9], 0x0F);
    for (int i : {0, 1, 10, 11, 158, 159}) EXPECT_EQ(rows[0][static_cast<std::size_t>(i)], i % 2 ? 0 : ' ') << i;
}

// Drawing the crunched stream over a marked screen writes exactly the
// source's written cells and leaves every other cell as it was.
class CrunchRoundTrip : public ScreenTest {
protected:
    // A cell drawn by mistake shows up because it no longer holds this pair; art using the very
    // same pair could not be told from an untouched cell.
    static constexpr std::uint8_t marker_character = 0xFE, marker_attribute = 0x3D;

    void expect_round_trip(const std::filesystem::path& path) {
        SCOPED_TRACE(path.string());
        ArtGrid grid;
        std::vector<std::uint8_t> image;
        try {
            grid = art::load_art(path);
            image = art::crunch(grid);
        } catch (const ArtError& e) {
            // A file that fails to load or crunch is recorded and left, so the caller's loop goes
            // on to the remaining files.
            ADD_FAILURE() << e.what();
            return;
        }
        fill_screen(marker_character, marker_attribute);
        // The decoder gets the bytes past the header, and the place on the screen comes from the
        // grid, as the stream itself does not hold it.
        draw_image(ScreenImage{image.data() + 6}, art::image_offset(grid));
        int differences = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // The art's position counts from 1, so this turns a screen position into a grid
                // index from 0. It can be negative or past the end, hence the bounds test before
                // any call to cell().
                const int r = row - grid.at_row, c = column - grid.at_column;
                const bool inside = r >= 0 && r < grid.height() && c >= 0 && c < grid.width;
                const art::ArtCell want = inside && grid.cell(r, c).written ? grid.cell(r, c) : art::ArtCell{marker_character, marker_attribute, false};
                // The count goes up only for a cell that differs, and the limit comes last, so a
                // badly wrong file reports its first five cells instead of up to 2000.
                if ((char_at(row, column) != want.character || attr_at(row, column) != want.attribute) && ++differences <= 5)
                    ADD_FAILURE() << "row " << row << " column " << column << ": got " << int(char_at(row, column)) << "/"
                                  << int(attr_at(row, column)) << ", want " << int(want.character) << "/" << int(want.attribute);
            }
        }
    }

    // Looks in the folder itself, not below it, and matches extensions by exact case. A missing
    // folder gives an empty list, which each caller must handle. Sorting is needed because
    // directory iteration has no specified order.
    static std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::is_directory(folder)) return files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto extension = entry.path().extension();
            if (extension == ".scr" || extension == ".ans" || extension == ".bin") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(CrunchRoundTrip, EveryScreenOfTheIssue) {
    const auto files = files_in(std::filesystem::path(PRISM_SOURCE_DIR) / "art");
    if (files.empty()) PRISM_ART_MISSING("no art in art/");
    for (const auto& file : files) expect_round_trip(file);
}

TEST_F(CrunchRoundTrip, ImportedAnsiAndBinFixtures) {
    const auto files = files_in(std::filesystem::path(PRISM_SOURCE_DIR) / "tests" / "fixtures" / "art");
    // Without this an empty folder would let the test pass with nothing checked.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) expect_round_trip(file);
}

}  // namespace
}  // namespace prism
