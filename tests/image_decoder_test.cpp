// draw_image: the byte codes of the crunched stream, the video mode check and
// the guards that keep a bad stream or offset inside the screen.
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "screen/image.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using testing::ScreenTest;

// No stream below draws this character or this attribute, so a cell the decoder should have left
// alone shows up in the comparison if it was written.
constexpr std::uint8_t marker_character = 0xB1;
constexpr std::uint8_t marker_attribute = 0x5A;

// An image of exactly the given stream bytes: nothing after them, so that a
// read past the stream is a heap overflow for the sanitizer build.
class Image {
public:
    Image(std::initializer_list<std::uint8_t> stream) : Image(std::vector<std::uint8_t>(stream)) {}
    // SIZE_MAX stands for the stream's own size; the list constructor above relies on that
    // default.
    explicit Image(const std::vector<std::uint8_t>& stream, std::size_t stated_length = SIZE_MAX) {
        const std::size_t length = stated_length == SIZE_MAX ? stream.size() : stated_length;
        // Reserving the full size first keeps push_back from growing the block, which could leave
        // spare room after the last byte and hide an overread.
        bytes_.reserve(6 + stream.size());
        // Width, height and stream length as 16-bit words, low byte first: a 10-byte stream gives
        // 80, 0, 25, 0, 10, 0. A length above 0xFFFF would lose its upper bits.
        for (std::uint8_t b : {std::size_t{80}, std::size_t{0}, std::size_t{25}, std::size_t{0}, length & 0xFF, length >> 8})
            bytes_.push_back(static_cast<std::uint8_t>(b));
        for (std::uint8_t b : stream) bytes_.push_back(b);
    }
    // Points at the stream, not the header; the decoder finds the length in the bytes just before
    // it. The pointer leads into bytes_, so this object must outlive the drawing.
    ScreenImage image() const { return {bytes_.data() + 6}; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Rows and columns count from 1, as offset_of takes them.
struct Cell {
    int row, column;
    std::uint8_t character, attribute;
};

// Each drawing test but the last builds the whole screen it expects and compares all of its bytes,
// so a stray write fails as surely as a missing one.
class DrawImageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Tests that draw a single picture rely on this fill; those with a table of cases repeat
        // it before each case.
        fill_screen(marker_character, marker_attribute);
    }
    // The marker screen with `cells` written over it.
    static ScreenBuffer marker_screen_with(const std::vector<Cell>& cells) {
        ScreenBuffer screen;
        for (int i = 0; i < screen_bytes; i += 2) {
            screen[static_cast<std::size_t>(i)] = marker_character;
            screen[static_cast<std::size_t>(i + 1)] = marker_attribute;
        }
        // Written in order, so a later entry for the same cell wins.
        for (const Cell& cell : cells) {
            screen[static_cast<std::size_t>(offset_of(cell.row, cell.column))] = cell.character;
            screen[static_cast<std::size_t>(offset_of(cell.row, cell.column) + 1)] = cell.attribute;
        }
        return screen;
    }
    // The first cell that differs, for a readable failure.
    static std::string first_difference(const ScreenBuffer& want) {
        // A row is 160 bytes, character before attribute. Byte 1475 gives row 1475 / 160 + 1 = 10,
        // column 35 / 2 + 1 = 18, and being odd it is the attribute.
        for (int i = 0; i < screen_bytes; ++i)
            if (screen_buffer()[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)])
                return "row " + std::to_string(i / 160 + 1) + " column " + std::to_string(i % 160 / 2 + 1) + (i % 2 ? " attribute" : " character") +
                       ": got " + std::to_string(screen_buffer()[static_cast<std::size_t>(i)]) + ", want " +
                       std::to_string(want[static_cast<std::size_t>(i)]);
        // Callers compare with this word, so that a mismatch prints its place and both values.
        return "none";
    }
};

TEST_F(DrawImageTest, TenByteStreamDrawsTheSameCellsAtAnyOffset) {
    // Foreground 15, background 0, "A", three spaces (0x19 with count 2), two 0xDB (0x1A with
    // count 1), a line break, "B".
    const Image image{0x0F, 0x10, 0x41, 0x19, 0x02, 0x1A, 0x01, 0xDB, 0x18, 0x42};
    const struct {
        // Offset 1474 is 9 * 160 + 17 * 2, row 10 column 18. The line break leads to 1474 + 160,
        // so "B" lands on row 11, again in column 18.
        int offset, row, column;
    } cases[] = {{0, 1, 1}, {1474, 10, 18}};
    for (auto [offset, row, column] : cases) {
        fill_screen(marker_character, marker_attribute);
        draw_image(image.image(), offset);
        const ScreenBuffer want = marker_screen_with({
            {row, column, 'A', 0x0F},
            {row, column + 1, ' ', 0x0F},
            {row, column + 2, ' ', 0x0F},
            {row, column + 3, ' ', 0x0F},
            {row, column + 4, 0xDB, 0x0F},
            {row, column + 5, 0xDB, 0x0F},
            {row + 1, column, 'B', 0x0F},
        });
        EXPECT_EQ(first_difference(want), "none") << "offset " << offset;
    }
}

// The attribute is built up code by code: 0x1B flips bit 7, 0x11 sets background 1 and 0x0E
// foreground 14, giving 0x80 + 0x10 + 0x0E = 0x9E. Each code replaces its own part and keeps the
// others, as the 0xCE and 0xA3 cases show.
TEST_F(DrawImageTest, CodesSetColoursBreakLinesAndRepeat) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> stream;
        std::vector<Cell> cells;
    } cases[] = {
        {"a literal before any colour code has attribute 0", {'x'}, {{1, 1, 'x', 0x00}}},
        {"blink, foreground and background make 0x9E", {0x1B, 0x0E, 0x11, 'x'}, {{1, 1, 'x', 0x9E}}},
        {"a background code keeps blink and foreground", {0x1B, 0x0E, 0x14, 'x'}, {{1, 1, 'x', 0xCE}}},
        {"a foreground code keeps blink and background", {0x1B, 0x12, 0x0C, 0x03, 'x'}, {{1, 1, 'x', 0xA3}}},
        {"blink toggles back off", {0x1B, 0x07, 0x1B, 'x'}, {{1, 1, 'x', 0x07}}},
        {"two line breaks leave a row untouched", {0x07, 'a', 0x18, 0x18, 'b'}, {{1, 1, 'a', 0x07}, {3, 1, 'b', 0x07}}},
        {"codes 0x1C-0x1F take one byte and change nothing",
         {0x0E, 0x1C, 'a', 0x1D, 'b', 0x1E, 'c', 0x1F, 'd'},
         {{1, 1, 'a', 0x0E}, {1, 2, 'b', 0x0E}, {1, 3, 'c', 0x0E}, {1, 4, 'd', 0x0E}}},
        {"a run's count is one less than its cells", {0x07, 0x19, 0x00, 0x1A, 0x00, 'q'}, {{1, 1, ' ', 0x07}, {1, 2, 'q', 0x07}}},
        {"a run writes any byte, codes included", {0x07, 0x1A, 0x01, 0x18}, {{1, 1, 0x18, 0x07}, {1, 2, 0x18, 0x07}}},
        {"a line break returns to the image's left edge, not column 1",
         {0x07, 'a', 'b', 'c', 0x18, 'd'},
         {{1, 1, 'a', 0x07}, {1, 2, 'b', 0x07}, {1, 3, 'c', 0x07}, {2, 1, 'd', 0x07}}},
    };
    for (const auto& c : cases) {
        // Without a fresh fill, cells drawn by the previous case would count as differences.
        fill_screen(marker_character, marker_attribute);
        const Image image(c.stream);
        draw_image(image.image(), 0);
        EXPECT_EQ(first_difference(marker_screen_with(c.cells)), "none") << c.what;
    }
}

TEST_F(DrawImageTest, LongRunContinuesOntoTheNextRowsOfTheScreen) {
    const Image image{0x0A, 0x1A, 0xFF, '*'};  // 256 cells from row 1 column 1
    draw_image(image.image(), 0);
    std::vector<Cell> cells;
    // A count of 0xFF means 256 cells: three full rows of 80, then 16 on row 4. The run goes on
    // through screen memory and does not stop at the right edge.
    for (int i = 0; i < 256; ++i) cells.push_back({i / 80 + 1, i % 80 + 1, '*', 0x0A});
    EXPECT_EQ(first_difference(marker_screen_with(cells)), "none");
}

TEST_F(DrawImageTest, StatedLengthEndsTheStream) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> stream;
        // How many leading bytes of the stream go into the image; it must not exceed the stream's
        // size, since it is used to step an iterator. A run missing its count or character draws
        // nothing, even where the count is known.
        std::size_t length;
        std::vector<Cell> cells;
    } cases[] = {
        {"length 0 draws nothing", {0x07, 'a'}, 0, {}},
        {"bytes past the length are not read", {0x07, 'a', 'b', 'c'}, 2, {{1, 1, 'a', 0x07}}},
        {"a space run cut off before its count stops", {0x07, 'a', 0x19}, 3, {{1, 1, 'a', 0x07}}},
        {"a character run cut off before its character stops", {0x07, 'a', 0x1A, 0x05}, 4, {{1, 1, 'a', 0x07}}},
        {"a character run cut off before its count stops", {0x07, 'a', 0x1A}, 3, {{1, 1, 'a', 0x07}}},
    };
    for (const auto& c : cases) {
        fill_screen(marker_character, marker_attribute);
        // The buffer ends where the stated length does.
        const Image image(std::vector<std::uint8_t>(c.stream.begin(), c.stream.begin() + static_cast<long>(c.length)));
        draw_image(image.image(), 0);
        EXPECT_EQ(first_difference(marker_screen_with(c.cells)), "none") << c.what;
    }
}

TEST_F(DrawImageTest, NothingIsWrittenOutsideTheScreen) {
    // Row 25 column 76: a 16-cell run and a second line run off the end.
    std::vector<Cell> last_row;
    // Offset 3990 is 24 * 160 + 75 * 2, row 25 column 76, which leaves five cells. The 16-cell run
    // loses its last 11; the 5-cell run fits exactly and what follows it is dropped.
    for (int column = 76; column <= 80; ++column) last_row.push_back({25, column, '#', 0x0C});
    const struct {
        const char* what;
        std::vector<std::uint8_t> stream;
        // Negative offsets start above the screen: at -4 a run of five has two cells off it and
        // three on row 1. At 3999 only the character byte would fit, so neither half is written.
        // From INT_MAX a further step no longer fits in an int, and must still not come out as a
        // place on the screen.
        int offset;
        std::vector<Cell> cells;
    } cases[] = {
        {"a run past the last cell is dropped, not wrapped", {0x0C, 0x1A, 0x0F, '#', 0x18, 'x'}, 3990, last_row},
        {"literals past the last cell are dropped", {0x0C, 0x1A, 0x04, '#', 'y', 'z', 0x19, 0x09}, 3990, last_row},
        {"a line below row 25 is dropped", {0x07, 'a', 0x18, 'b', 0x18, 0x19, 0xFF}, 3840, {{25, 1, 'a', 0x07}}},
        {"an offset at the end of the screen draws nothing", {0x07, 'a', 0x19, 0x10}, 4000, {}},
        {"a cell astride the end of the screen is dropped", {0x07, 'a'}, 3999, {}},
        {"a huge offset draws nothing", {0x07, 'a', 0x18, 'b', 0x1A, 0xFF, 'c'}, INT_MAX, {}},
        {"a line above the screen is dropped, the next one lands on row 1", {0x07, 'a', 0x18, 'b'}, -160, {{1, 1, 'b', 0x07}}},
        {"a run that starts above the screen writes only its part on it", {0x07, 0x1A, 0x04, 'r'}, -4, {{1, 1, 'r', 0x07}, {1, 2, 'r', 0x07}, {1, 3, 'r', 0x07}}},
        {"the most negative offset draws nothing", {0x07, 'a', 0x18, 'b', 0x18, 0x19, 0xFF}, INT_MIN, {}},
    };
    for (const auto& c : cases) {
        fill_screen(marker_character, marker_attribute);
        const Image image(c.stream);
        draw_image(image.image(), c.offset);
        EXPECT_EQ(first_difference(marker_screen_with(c.cells)), "none") << c.what;
    }
}

TEST_F(DrawImageTest, DrawsInTextModesOnlyAndLeavesTheConsoleAlone) {
    const Image image{0x0E, 'P'};
    const struct {
        int mode;
        bool draws;
    } cases[] = {{3, true}, {2, true}, {7, true}, {5, false}, {0, false}, {19, false}};
    for (auto [mode, draws] : cases) {
        fill_screen(marker_character, marker_attribute);
        headless.mode = mode;
        // Emptied so that a message from an earlier mode is not taken for this one's.
        headless.stdout_text.clear();
        // The stream's own colour is 14, so finding 4 and 1 afterwards shows that drawing does not
        // go through the console's current colours; the position set next serves the same end for
        // the cursor.
        set_colour(4, 1);
        locate(7, 9);
        draw_image(image.image(), 0);
        // In a refused mode the screen must keep the marker everywhere: the message goes to
        // standard output, not into the screen buffer.
        const ScreenBuffer want = draws ? marker_screen_with({{1, 1, 'P', 0x0E}}) : marker_screen_with({});
        EXPECT_EQ(first_difference(want), "none") << "mode " << mode;
        EXPECT_EQ(headless.stdout_text, draws ? "" : "Unsupported Video Mode\r\n") << "mode " << mode;
        EXPECT_EQ(current_foreground(), 4) << "mode " << mode;
        EXPECT_EQ(current_background(), 1) << "mode " << mode;
        EXPECT_EQ(cursor_row(), 7) << "mode " << mode;
        EXPECT_EQ(cursor_column(), 9) << "mode " << mode;
    }
}

TEST_F(DrawImageTest, EveryCallDecodesAfresh) {
    const Image image{0x0B, 'k'};
    draw_image(image.image(), 0);
    // Byte 0 is the character of row 1 column 1. The second draw has to put it back, so it cannot
    // be skipped on the ground that the same image was drawn before.
    screen_buffer()[0] = 'z';
    draw_image(image.image(), 0);
    EXPECT_EQ(char_at(1, 1), 'k');
}

}  // namespace
}  // namespace prism
