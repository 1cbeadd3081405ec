// The art viewer on the headless platform: its header, the position
// indicator, scrolling by row, page and to either end, the speed keys and the
// help box, over a prism.dat whose piece rows say which row they are.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "console/keys.hpp"
#include "gallery/art_ratings_table.hpp"
#include "gallery/art_viewer.hpp"
#include "reading/data_file.hpp"
#include "data_file_fixture.hpp"
#include "shell/shell_state.hpp"

namespace prism {
namespace {

using testing::piece_label;

using namespace std::string_view_literals;


// Row and column count from 1, as on the screen, while cell_offset counts from 0. Only the
// character byte is copied; a cell's attribute byte follows it.
std::string text_in(const Model& frame, int row, int column, int length) {
    std::string out;
    for (int c = column; c < column + length; ++c) out += static_cast<char>(frame.cells[cell_offset(row - 1, c - 1)]);
    return out;
}

// The defaulted comparison lets EXPECT_EQ check both counts at once. A complete indicator has full
// + empty = 21.
struct Bar {
    int full = 0, empty = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
};
// The indicator's bar from row 25, column 51: full cells in colour 13, then
// shaded cells in colour 5.
Bar bar_in(const Model& frame) {
    Bar bar;
    int column = 51;
    // Tests one cell of row 25 for both character and colour. The column check comes before the
    // cells are read, so a bar reaching column 80 ends there instead of reading past the last row.
    auto is = [&](int c, std::uint8_t character, std::uint8_t attribute) {
        const auto at = cell_offset(24, c - 1);
        return c <= 80 && frame.cells[at] == character && frame.cells[at + 1] == attribute;
    };
    for (; is(column, 0xDB, 0x0D); ++column) ++bar.full;
    // Goes on from the column where the full cells stopped. A gap or a wrong colour ends the count
    // early, which shows up as a total below 21.
    for (; is(column, 0xB2, 0x05); ++column) ++bar.empty;
    return bar;
}

using testing::keys;
using testing::operator+;
using testing::Script;
using testing::times;

// Runs the viewer on scripted keys and then reads the screen, scroll hints and waits it left
// behind. The viewer has no key of its own to end a test with: an exhausted script throws, and the
// last screen stays for checking.
class ArtViewerTest : public testing::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        reset_art_ratings_table();
        // The speed keys write to this shared state, so each test has to start again from a known
        // delay.
        shell_state().scroll_delay = paced_delay;
    }

    // Views `record` with `script`; nothing when the script ran out inside.
    std::optional<ViewerExit> view(int record, const Script& script) {
        // The whole script is queued before the viewer opens, so nothing can be typed in answer to
        // what it shows.
        for (const auto& k : script) headless.push_key(k);
        try {
            return view_art_piece(record);
        } catch (const ScriptExhausted&) {
            // An empty result therefore means the viewer was still open and asking for a key,
            // which is what EXPECT_FALSE(view(...)) checks.
            return std::nullopt;
        }
    }
    // The window shows the piece's rows from `top` on, in their own colours.
    void expect_window(int record, int top) const {
        // The window is 18 rows high, screen rows 6 to 23. With top 5, screen row 6 must carry the
        // label of piece row 5 and row 23 that of row 22.
        for (int r = 6; r <= 23; ++r) {
            EXPECT_EQ(text_at(r, 1, 6), piece_label(record, top + r - 6)) << "screen row " << r;
            EXPECT_EQ(attr_at(r, 1), 0x1F) << "screen row " << r;
            // The last column holds a letter for the record, 'a' for 1 up to 'i' for 9, so a row
            // cut short or taken from another piece is noticed.
            EXPECT_EQ(char_at(r, 80), 'a' + record - 1) << "screen row " << r;
        }
    }
    long count_of_delays(long ticks) const {
        const auto counts = delay_counts();
        return std::count(counts.begin(), counts.end(), ticks);
    }

    static constexpr long paced_delay = 125;  // apart from the fades' 200
};

TEST_F(ArtViewerTest, OpeningShowsTheHeaderTheFirstRowsAndWhereTheyAre) {
    struct Case {
        int record;
        std::string percent;
        Bar bar;
        std::string rank, rows;
    };
    // The percentage counts the rows down to the bottom of the window: for record 9, 18 of 74 is
    // 24.3, shown as 24%. Dividing by 4.7 gives 5.1, so 5 full cells and 16 shaded ones.
    const Case cases[] = {
        {1, " 17%", {4, 17}, " 1 ", " 106 "},
        {9, " 24%", {5, 16}, " 9 ", " 74 "},
        {3, "  5%", {1, 20}, " 3 ", " 350 "},
        {6, " 12%", {3, 18}, " 6 ", " 150 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // Waits add up over the views in one test; without this the exact count of 44 below would
        // fail from the second case on.
        headless.waits.clear();
        EXPECT_FALSE(view(c.record, {}));
        EXPECT_EQ(text_at(3, 17, 16), piece_artist(c.record));
        EXPECT_EQ(text_at(4, 17, 17), piece_title(c.record));
        EXPECT_EQ(text_at(3, 37, 7), "rating;");
        EXPECT_EQ(text_at(4, 37, 7), " score;");
        EXPECT_EQ(text_at(3, 44, 3), c.rank);
        EXPECT_EQ(text_at(4, 45, 3), piece_score(c.record));
        EXPECT_EQ(text_at(3, 66, static_cast<int>(c.rows.size())), c.rows);
        EXPECT_EQ(text_at(4, 66, 3), " 5 ");  // 125 ticks a row: speed 5
        EXPECT_EQ(attr_at(3, 17), 0x0F);
        EXPECT_EQ(attr_at(4, 66), 0x0F);
        EXPECT_EQ(attr_at(3, 37), 0x07);
        EXPECT_EQ(text_at(25, 73, 4), c.percent);
        EXPECT_EQ(attr_at(25, 73), 0x0F);
        EXPECT_EQ(bar_in(model()), c.bar);
        expect_window(c.record, 0);
        EXPECT_EQ(delay_counts(), std::vector<long>(44, 200));  // fade out, fade in
        EXPECT_TRUE(headless.scrolls.empty());
    }
}

TEST_F(ArtViewerTest, ScrollKeysMoveTheWindowOneHintARowAndStopAtTheEnds) {
    struct Case {
        const char* what;
        int record;
        Script script;
        int top;
        int rows_up, rows_down;  // scroll hints, one a row
        int paced;               // rows shown one delay apart
        std::string percent;
        int full_cells;
    };
    // The last top is the row count less 18, so 56 for the 74 rows of record 9. Single Up and Down
    // steps scroll without a paced delay; page, Home and End wait once a row. After 50 Downs, PgDn
    // has only 6 rows left: 56 hints, but 6 paced waits.
    const Case cases[] = {
        {"End", 9, keys({key::end}), 56, 56, 0, 56, "100%", 21},
        {"nothing past the end", 9, keys({key::end, key::down, key::page_down, key::end}), 56, 56, 0, 56, "100%", 21},
        {"nothing before the top", 9, keys({key::up, key::page_up, key::home}), 0, 0, 0, 0, " 24%", 5},
        {"PgDn near the end", 9, times(50, key::down) + keys({key::page_down}), 56, 56, 0, 6, "100%", 21},
        {"PgUp near the top", 9, times(11, key::down) + keys({key::page_up}), 0, 11, 11, 11, " 24%", 5},
        {"PgDn", 3, keys({key::page_down}), 18, 18, 0, 18, " 10%", 2},
        {"PgDn PgDn PgUp", 3, keys({key::page_down, key::page_down, key::page_up}), 18, 36, 18, 54, " 10%", 2},
        {"Home", 3, times(20, key::down) + keys({key::home}), 0, 20, 20, 20, "  5%", 1},
        {"Down Down Up", 1, keys({key::down, key::down, key::up}), 1, 2, 1, 0, " 18%", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headless.scrolls.clear();
        headless.waits.clear();
        EXPECT_FALSE(view(c.record, c.script));
        expect_window(c.record, c.top);
        const auto ups = std::count(headless.scrolls.begin(), headless.scrolls.end(), HeadlessPlatform::ScrollHint{6, 23, true});
        const auto downs = std::count(headless.scrolls.begin(), headless.scrolls.end(), HeadlessPlatform::ScrollHint{6, 23, false});
        EXPECT_EQ(ups, c.rows_up);
        EXPECT_EQ(downs, c.rows_down);
        // Together with the two counts above, this rules out hints for any other region of the
        // screen.
        EXPECT_EQ(headless.scrolls.size(), static_cast<std::size_t>(c.rows_up + c.rows_down));
        EXPECT_EQ(count_of_delays(paced_delay), c.paced);
        // The 44 fade waits of the opening plus the paced ones leave no room for a wait of another
        // length.
        EXPECT_EQ(delay_counts().size(), static_cast<std::size_t>(44 + c.paced));
        EXPECT_EQ(text_at(25, 73, 4), c.percent);
        EXPECT_EQ(bar_in(model()), (Bar{c.full_cells, 21 - c.full_cells}));
    }
}

TEST_F(ArtViewerTest, PacedScrollShowsEveryRowWithItsIndicatorAtTheCurrentSpeed) {
    // Needed before the view, since the rows in between can only be checked from stored frames.
    headless.keep_frames = true;
    EXPECT_FALSE(view(9, keys({"+", "+", key::end})));
    EXPECT_EQ(shell_state().scroll_delay, 175);
    EXPECT_EQ(count_of_delays(175), 56);
    // The 56 frames shown by the delays come just before the last one.
    ASSERT_GE(headless.frames.size(), 57u);
    // Skips the final frame and goes back over the 56 before it, so index first is the frame with
    // top row 1.
    const auto first = headless.frames.size() - 57;
    for (int t = 1; t <= 56; ++t) {
        const auto& frame = headless.frames[first + static_cast<std::size_t>(t - 1)];
        EXPECT_EQ(text_in(frame, 23, 1, 6), piece_label(9, t + 17)) << t;
        // With top row t the window ends at row t + 18, counted from 1. For t = 1 that is 19 of
        // 74, or 26%, and 26 / 4.7 rounds to 6 full cells.
        const long percent = std::lrint((t + 18) * 100.0 / 74);
        EXPECT_EQ(text_in(frame, 25, 73, 4), format_using("###%", percent)) << t;
        const Bar bar = bar_in(frame);
        EXPECT_EQ(bar.full, std::lrint(percent / 4.7)) << t;
        EXPECT_EQ(bar.full + bar.empty, 21) << t;
        EXPECT_EQ(text_in(frame, 4, 66, 3), " 7 ") << t;
    }
}

TEST_F(ArtViewerTest, SpeedKeysStepBy25AndStepBackAtEitherEnd) {
    struct Case {
        int from;
        Script script;
        int to;
        std::string shown;
    };
    // The number shown is the delay divided by 25, from 1 to 20. From 475 the first "+" reaches
    // 500 and the other two change nothing. The spaces around each number are compared too, so a
    // digit left from a longer one would fail.
    const Case cases[] = {
        {500, keys({"+"}), 500, " 20 "},
        {25, keys({"-"}), 25, " 1 "},
        {125, keys({"+"}), 150, " 6 "},
        {125, keys({"-", "-"}), 75, " 3 "},
        {475, keys({"+", "+", "+"}), 500, " 20 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Replaces the delay from SetUp and whatever the case before left.
        shell_state().scroll_delay = static_cast<std::int16_t>(c.from);
        EXPECT_FALSE(view(2, c.script));
        EXPECT_EQ(shell_state().scroll_delay, c.to);
        EXPECT_EQ(text_at(4, 66, static_cast<int>(c.shown.size())), c.shown);
    }
}

TEST_F(ArtViewerTest, HelpTakesOneWholeKeyAndBringsBackTheRowsUnderIt) {
    struct Case {
        const char* what;
        Script script;
        std::optional<ViewerExit> exit;
        int top;
    };
    // The Downs before F1 put the window at row 5, so the rows under the box differ from those of
    // a fresh opening. In the second case the Down after Alt-X still scrolls, giving 6. The sv
    // suffix keeps the leading zero byte, which a plain C string would end at.
    const Case cases[] = {
        {"Esc only closes the help", times(5, key::down) + keys({key::f1, key::escape}), std::nullopt, 5},
        // Alt-X's scan code is the "-" key's character: taken whole, it changes no speed.
        {"both bytes of Alt-X close it", times(5, key::down) + keys({key::f1, "\0-"sv, key::down}), std::nullopt, 6},
        {"then Esc leaves", keys({key::f1, key::enter, key::escape}), ViewerExit::back_to_list, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view(7, c.script), c.exit);
        expect_window(7, c.top);
        // Shows that the help took just one key and that the viewer read all the others.
        EXPECT_EQ(headless.keys_left(), 0u);
        EXPECT_EQ(shell_state().scroll_delay, paced_delay);
    }
}

TEST_F(ArtViewerTest, EnterGoesOnEscGoesBack) {
    EXPECT_EQ(view(4, keys({key::enter})), ViewerExit::next_piece);
    EXPECT_EQ(view(4, keys({key::page_down, key::escape})), ViewerExit::back_to_list);
}

TEST_F(ArtViewerTest, OtherKeysChangeNothing) {
    EXPECT_FALSE(view(8, times(3, key::down)));
    const auto screen = screen_buffer();
    const auto scrolls = headless.scrolls.size();
    // The view starts again at the top, so the same three Downs must give the same screen if the
    // keys after them do nothing.
    EXPECT_FALSE(view(8, times(3, key::down) + keys({"a", "Q", key::space, key::left, key::right, key::f2, key::backspace})));
    EXPECT_EQ(screen_buffer(), screen);
    // Hints are not cleared between the two views: 3 from the first and 3 from the second make 6.
    EXPECT_EQ(headless.scrolls.size(), 2 * scrolls);
    EXPECT_EQ(shell_state().scroll_delay, paced_delay);
}

TEST_F(ArtViewerTest, EachPieceOpensWithItsOwnHeader) {
    // Leaves record 3 at its end, with top row 332 and a full bar, so a position or header carried
    // over would show when record 9 opens.
    EXPECT_EQ(view(3, keys({key::end, key::enter})), ViewerExit::next_piece);
    EXPECT_FALSE(view(9, {}));
    EXPECT_EQ(text_at(3, 66, 4), " 74 ");
    EXPECT_EQ(text_at(3, 44, 3), " 9 ");
    EXPECT_EQ(text_at(3, 17, 16), piece_artist(9));
    EXPECT_EQ(text_at(25, 73, 4), " 24%");
    expect_window(9, 0);
}

}  // namespace
}  // namespace prism
