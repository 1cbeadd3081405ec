// The text reader on a small prism.dat whose every text line names itself,
// driven by key scripts: the window, the header, the footer and the moves.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/keys.hpp"
#include "reading/catalogue.hpp"
#include "reading/data_file.hpp"
#include "reading/text_reader.hpp"
#include "screen/effects.hpp"
#include "screen/images/images.hpp"
#include "data_file_fixture.hpp"
#include "shell/shell_state.hpp"

namespace prism {
namespace {

using testing::fixture_line;

// `offset` and `length` are in bytes of the data file. A text has no line breaks to count: its
// lines are 80 bytes each, so 7360 bytes are 92 lines.
struct Text {
    std::string_view title, author;
    std::int32_t offset, length;
};
// Texts of the catalogue with the shapes the reader cares about.
constexpr Text lines_92{"Welcome to Prism!", "Ravenwood", 153265, 7360};
// With 18 lines in the window just 15 remain below it, so a page down here is shorter than a full
// page.
constexpr Text lines_33{"Carrier Lost", "Nightjar", 160625, 2640};
constexpr Text lines_41_5{"Shading 101", "Static", 52425, 3320};  // ends half-way through a line
// 16160 bytes are 202 lines. This is the text that the reader shows with its other footer image,
// as the last test checks.
constexpr Text self_description{"SCANVIEW", "SCANVIEW", 75585, 16160};

constexpr int fade_ticks = 200;
constexpr int fade_steps = 44;  // out and in when the reader opens

// A test queues its keys before the reader starts, because read_text returns only after Esc. The
// checks then look at what it left behind: the screen, the recorded scrolls and waits, and the
// settings in shell_state.
class TextReaderTest : public testing::DataFileTest {
protected:
    // Opens `text`, presses `keys` and leaves with Esc.
    void read(const Text& text, const std::vector<std::string_view>& keys = {}) {
        for (auto k : keys) headless.push_key(k);
        headless.push_key(key::escape);
        read_text(text.title, text.author, text.offset, text.length);
        // A key left over would mean that the reader ended before the script did.
        EXPECT_EQ(headless.keys_left(), 0u);
    }

    std::string file_line(const Text& text, int k) const {
        return data_bytes().substr(static_cast<std::size_t>(text.offset + k * text_line_width), text_line_width);
    }
    // The window shows lines top..top+17 in the reader's colour on black.
    void expect_window(const Text& text, int top) const {
        for (int row = scroll_window_top; row <= scroll_window_bottom; ++row) {
            // ASSERT leaves this helper at the first wrong cell instead of reporting up to 1440 of
            // them. The calling test goes on with its other checks.
            ASSERT_EQ(row_text(row), file_line(text, top + row - scroll_window_top)) << "row " << row;
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(attr_at(row, column), shell_state().reader_colour) << row << "," << column;
        }
    }
    // "nnn%" at column 73; `full` cells of █ in 13 and then ▓ in 5 from column 51.
    void expect_footer(std::string_view percent, int full, int empty) const {
        EXPECT_EQ(text_at(25, 73, 4), percent);
        // The bar has 21 cells in these tests. Characters and colours are checked apart, since a
        // cell could have the right block in the wrong colour.
        EXPECT_EQ(text_at(25, 51, full + empty), std::string(full, '\xDB') + std::string(empty, '\xB2'));
        for (int c = 0; c < full + empty; ++c) EXPECT_EQ(attr_at(25, 51 + c), c < full ? 0x0D : 0x05) << c;
    }
    // Counts hints for exactly the text window. `up` is the way the text moves, so Down gives
    // true.
    long scrolls(bool up) const {
        return std::count_if(headless.scrolls.begin(), headless.scrolls.end(), [&](const auto& hint) {
            return hint == HeadlessPlatform::ScrollHint{scroll_window_top, scroll_window_bottom, up};
        });
    }
    // The fades of the opening, then one wait of scroll_delay for each paced line.
    std::vector<long> opening_and_paced(int paced, long scroll_delay = 125) const {
        // The whole list of waits is compared, so an extra or absent pause fails as well as a
        // wrong length. Single steps with Up and Down add none; Home, End and the page keys add
        // one for each line.
        std::vector<long> expected(fade_steps, fade_ticks);
        expected.insert(expected.end(), static_cast<std::size_t>(paced), scroll_delay);
        return expected;
    }

};

TEST_F(TextReaderTest, OpensWithHeaderWindowAndFooter) {
    read(lines_92);
    EXPECT_EQ(text_at(3, 17, 9), "Ravenwood");
    EXPECT_EQ(text_at(4, 17, 17), "Welcome to Prism!");
    EXPECT_EQ(text_at(3, 66, 4), " 92 ");
    EXPECT_EQ(text_at(4, 66, 3), " 5 ");  // 125 / 25
    EXPECT_EQ(attr_at(3, 66), 0x0F);
    expect_window(lines_92, 0);
    // The percentage is taken at the bottom of the window: 18 lines are 1440 of 7360 bytes, 19.6,
    // shown as 20.
    expect_footer(" 20%", 4, 17);
    EXPECT_EQ(delay_counts(), opening_and_paced(0));
    EXPECT_TRUE(headless.scrolls.empty());
}

TEST_F(TextReaderTest, HalfLineTextShowsItsLengthAndEndStopsOnTheLastWholeRound) {
    read(lines_41_5, {key::end, key::end});
    EXPECT_EQ(text_at(3, 66, 6), " 41.5 ");
    expect_window(lines_41_5, 24);
    // The block's last 40 bytes and then the first 40 of the next block in the file.
    EXPECT_EQ(row_text(23), fixture_line(52425, 41).substr(0, 40) + fixture_line(55745, 0).substr(0, 40));
    // The window ends after 42 whole lines, 3360 of 3320 bytes, so the figure passes 100 while the
    // bar stays at its 21 cells.
    expect_footer("101%", 21, 0);
    EXPECT_EQ(scrolls(true), 24);
    EXPECT_EQ(delay_counts(), opening_and_paced(24));
}

TEST_F(TextReaderTest, MovesStopAtTheEndsOfTheText) {
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        const Text& text;
        std::vector<std::string_view> keys;
        int top;
        long down_scrolls, up_scrolls, paced;
    };
    // Six more than the 74 steps there are (92 - 18), so the last ones must be ignored without a
    // scroll.
    const std::vector<std::string_view> downs_80(80, key::down);
    std::vector<std::string_view> downs_7_page_up(7, key::down);
    downs_7_page_up.push_back(key::page_up);
    const Case cases[] = {
        {"Down stops with the last line on row 23", lines_92, downs_80, 74, 74, 0, 0},
        {"Up, Home and PgUp at the top", lines_92, {key::up, key::home, key::page_up}, 0, 0, 0, 0},
        {"PgUp from 7 goes to the top", lines_92, downs_7_page_up, 0, 7, 7, 7},
        {"Home", lines_92, {key::down, key::down, key::down, key::page_down, key::home}, 0, 21, 21, 39},
        {"Up", lines_92, {key::down, key::down, key::up}, 1, 2, 1, 0},
        {"PgDn on 33 lines: the rest", lines_33, {key::page_down}, 15, 15, 0, 15},
        {"PgDn on 33 lines: then nothing", lines_33, {key::page_down, key::page_down}, 15, 15, 0, 15},
        {"End on 33 lines", lines_33, {key::end}, 15, 15, 0, 15},
        {"PgDn 1", lines_92, {key::page_down}, 18, 18, 0, 18},
        {"PgDn 2", lines_92, {key::page_down, key::page_down}, 36, 36, 0, 36},
        {"PgDn 3", lines_92, {key::page_down, key::page_down, key::page_down}, 54, 54, 0, 54},
        {"PgDn 4", lines_92, {key::page_down, key::page_down, key::page_down, key::page_down}, 72, 72, 0, 72},
        {"PgDn 5: the last two", lines_92,
         {key::page_down, key::page_down, key::page_down, key::page_down, key::page_down}, 74, 74, 0, 74},
        {"PgDn 6: nothing", lines_92,
         {key::page_down, key::page_down, key::page_down, key::page_down, key::page_down, key::page_down}, 74, 74, 0,
         74},
        {"PgDn on the half line text", lines_41_5, {key::page_down, key::page_down}, 24, 24, 0, 24},
        {"the scan codes alone are letters", lines_92, {"P"sv, "H"sv, "Q"sv, "I"sv, "O"sv, "G"sv}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps adding across the reads of one test, so each case has to start from
        // empty lists.
        headless.scrolls.clear();
        headless.waits.clear();
        read(c.text, c.keys);
        expect_window(c.text, c.top);
        EXPECT_EQ(scrolls(true), c.down_scrolls);
        EXPECT_EQ(scrolls(false), c.up_scrolls);
        // Scrolls of another region escape both counts above, but would show in this total.
        EXPECT_EQ(headless.scrolls.size(), static_cast<std::size_t>(c.down_scrolls + c.up_scrolls));
        EXPECT_EQ(delay_counts(), opening_and_paced(static_cast<int>(c.paced)));
    }
}

TEST_F(TextReaderTest, FooterFollowsTheTopLine) {
    struct Case {
        const Text& text;
        std::vector<std::string_view> keys;
        std::string_view percent;
        int full, empty;
    };
    // The figure counts the lines down to the window's last row, top + 18. After 74 steps that is
    // 92 of 92, and at the opening of the 202-line text 18 of 202, 8.9 shown as 9.
    const Case cases[] = {
        {lines_92, std::vector<std::string_view>(74, key::down), "100%", 21, 0},
        {lines_92, {key::page_down}, " 39%", 8, 13},  // 36 / 7360 * 8000 = 39.1; 8.32 and 12.68
        {lines_33, {}, " 55%", 12, 9},                // 18 / 2640 * 8000 = 54.5; 11.70 and 9.30
        {lines_33, {key::end}, "100%", 21, 0},
        {self_description, {}, "  9%", 2, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.offset);
        read(c.text, c.keys);
        expect_footer(c.percent, c.full, c.empty);
    }
}

TEST_F(TextReaderTest, EachStepReadsTheLineComingIntoView) {
    read(lines_92, {key::down, key::down, key::down});
    EXPECT_EQ(view(TextLineBuffer()), file_line(lines_92, 20));
    read(lines_92, {key::down, key::down, key::down, key::up});
    EXPECT_EQ(view(TextLineBuffer()), file_line(lines_92, 2));
    expect_window(lines_92, 2);
}

TEST_F(TextReaderTest, PagingScrollsTheWindowLineByLineWithTheFooterAlongside) {
    headless.keep_frames = true;
    read(lines_33, {key::page_down});
    // Every paced line is presented by its delay, with the footer of that line.
    std::vector<std::string> percents;
    for (const auto& frame : headless.frames) {
        std::string percent;
        // A row takes 160 bytes, a character and an attribute for each column, so this reads the
        // characters of row 25 from column 73.
        for (int column = 73; column <= 76; ++column) percent += static_cast<char>(frame.cells[24 * 160 + (column - 1) * 2]);
        // Neighbouring frames with the same figure count once, as during the fades.
        if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    }
    // One figure for the opening and one for each of the 15 lines, all different because a line is
    // about 3 percent. The index below would wrap around with fewer.
    ASSERT_GE(percents.size(), 16u);
    EXPECT_EQ(percents[percents.size() - 16], " 55%");
    EXPECT_EQ(percents.back(), "100%");
}

TEST_F(TextReaderTest, HelpIsCoveredAgainByTheText) {
    // The key that closes the help is taken whole: the Down does not move.
    read(lines_92, {key::down, key::down, key::down, key::f1, key::down});
    expect_window(lines_92, 3);
    EXPECT_EQ(scrolls(true), 3);
}

TEST_F(TextReaderTest, ColourKeyCyclesAndStaysForTheNextText) {
    struct Case {
        int before, after;
    };
    // 15 goes on to 1 and passes over 0, which would be black text on black.
    for (const auto& c : {Case{7, 8}, Case{15, 1}}) {
        shell_state().reader_colour = static_cast<std::int16_t>(c.before);
        read(lines_92, {"c", key::down});  // lower case too; the step prints in the new colour
        EXPECT_EQ(shell_state().reader_colour, c.after);
        expect_window(lines_92, 1);
        // No key is pressed here, so the colour can come only from shell_state.
        read(lines_33);
        expect_window(lines_33, 0);
        EXPECT_EQ(attr_at(6, 1), c.after);
    }
}

TEST_F(TextReaderTest, SpeedKeysStayBetween25And500) {
    using namespace std::string_view_literals;
    struct Case {
        std::int16_t before;
        std::string_view key;
        std::int16_t after;
        std::string_view header;
    };
    // A key changes the delay by 25 and the header shows it divided by 25, so 150 reads 6. The
    // rows starting at 500 and 25 are already at a limit, and those at 475 and 50 just reach it.
    const Case cases[] = {
        {125, "+"sv, 150, " 6 "},
        {125, "-"sv, 100, " 4 "},
        {500, "+"sv, 500, " 20 "},
        {25, "-"sv, 25, " 1 "},
        {475, "+"sv, 500, " 20 "},
        {50, "-"sv, 25, " 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        shell_state().scroll_delay = c.before;
        headless.waits.clear();
        read(lines_92, {c.key, key::page_down});
        EXPECT_EQ(shell_state().scroll_delay, c.after);
        EXPECT_EQ(text_at(4, 66, static_cast<int>(c.header.size())), c.header);
        // The page after the speed key already runs at the new delay, for all 18 of its lines.
        EXPECT_EQ(delay_counts(), opening_and_paced(18, c.after));
    }
}

TEST_F(TextReaderTest, SelfDescriptionShowsTheSecondFooterAndNoHeaderValues) {
    set_colour(15, 0);
    clear_screen();
    // Draws the footer image alone, to learn what rows 3 and 4 look like with no values printed
    // over them.
    draw_image(ReaderFooterB(), 0);
    const std::string row3 = row_text(3), row4 = row_text(4);
    // Covers the reference with other characters, so the rows can match later only if the reader
    // draws them itself.
    fill_screen('#', 0x4E);

    // For other texts + rewrites the speed in the header. Here rows 3 and 4 must still equal the
    // bare image afterwards, while the Down moves the text as usual.
    read(self_description, {"+", key::down});
    EXPECT_EQ(row_text(3), row3);
    EXPECT_EQ(row_text(4), row4);
    expect_window(self_description, 1);
}

}  // namespace
}  // namespace prism
