// The intro on the headless platform: the scroll's pace with and without the
// speed prompt, the prompt's answers, the key that stops the scroll, and the
// screen it leaves, over a prism.dat whose intro rows say which row they are.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "console/keys.hpp"
#include "intro/intro.hpp"
#include "intro/speed_prompt.hpp"
#include "reading/data_file.hpp"
#include "console/delay.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;

// The cases show a leading number being read, with spaces before it and anything after it passed
// over, then rounded to a whole speed. A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4
// and 20.5 gives 20, still in range, while 20.51 rounds to 21 and asks again. Blank or unreadable
// text, and a number that rounds to 0, give 7. An empty optional stands for asking again.
TEST(SpeedAnswer, GivesTheSpeedOrAsksAgain) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},         {"7", 7},          {"20", 20},        {"", 7},           {"   ", 7},
        {"fast", 7},      {"21", {}},        {"-3", {}},        {"2.5", 2},        {"3.5", 4},
        {"0.4", 7},       {"0.6", 1},        {"-0.4", 7},       {".6", 1},         {"19.5", 20},
        {"20.5", 20},     {"20.51", {}},     {"12abc", 12},     {"12 34", 12},     {"  +5", 5},
        {"99999", {}},    {"32768", {}},     {"123456789012345678901234567890", {}},
    };
    for (auto [answer, speed] : cases) EXPECT_EQ(scroll_speed_from_answer(answer), speed) << '"' << answer << '"';
}

TEST(SpeedAnswer, ValuesOutside16BitsAreOutOfRange) {
    const std::pair<const char*, std::optional<std::int16_t>> cases[] = {
        {"32767", 32767}, {"32766.5", 32766}, {"32767.5", {}}, {"-32768", -32768}, {"-32768.5", -32768}, {"-32768.6", {}},
    };
    for (auto [answer, value] : cases) EXPECT_EQ(answer_value(answer), value) << answer;
}

constexpr int fade_steps = 22;
constexpr long fade_ticks = 200;
constexpr int rows = intro_art_rows;
constexpr std::string_view complaint = "       I said between 1 and 20 you dumbshit...";

// Row k of the fixture's intro: "row 123" in cells of attribute 0x1E, then a
// letter in an attribute of its own.
std::string intro_row(int k) {
    // The number in the label keeps rows apart where the letter repeats: rows 4 and 30 both fill
    // with E but read "row 4" and "row 30". The attribute runs from 1 to 127 and is never 0, so an
    // art row cannot pass for one that row_is_blank accepts.
    const auto label = "row " + std::to_string(k);
    std::string row;
    for (int cell = 0; cell < 80; ++cell) {
        const bool in_label = cell < static_cast<int>(label.size());
        row += in_label ? label[static_cast<std::size_t>(cell)] : static_cast<char>('A' + k % 26);
        row += in_label ? '\x1E' : static_cast<char>(1 + k % 0x7F);
    }
    return row;
}

// Spells runs of equal waits out into the flat list that delay_counts() is compared with: {2,
// 200}, {1, 375} becomes 200, 200, 375. The comparison thus checks the order and number of waits
// as well as their length.
std::vector<long> expected_waits(std::initializer_list<std::pair<int, long>> runs) {
    std::vector<long> out;
    for (auto [count, ticks] : runs) out.insert(out.end(), static_cast<std::size_t>(count), ticks);
    return out;
}

class IntroTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The process id and test name keep tests that run at the same time out of each other's
        // data file. A parameterized test's name contains a slash, so its directory is nested, and
        // create_directories makes the levels above it too.
        directory = std::filesystem::temp_directory_path() /
                    ("prism-intro-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        std::string data(static_cast<std::size_t>(data_file_minimum_size), '.');
        for (int k = 0; k < rows; ++k)
            data.replace(static_cast<std::size_t>(intro_art_offset + k * screen_row_width), screen_row_width, intro_row(k));
        const auto file = (directory / data_file_name).string();
        // The stream is a temporary, closed at the end of this statement, so the whole file is
        // written out before open_binary gets its name.
        std::ofstream(file, std::ios::binary) << data;
        open_binary(file, data_file_number);
        start = headless.elapsed();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        std::filesystem::remove_all(directory);
    }

    // A key for the wait at the end, long after the scroll is over.
    void key_at_the_end() { headless.push_key_at(start + 1h, "x"); }

    // Screen rows count from 1 and art rows from 0. All 160 bytes are compared, so a wrong
    // attribute fails as surely as a wrong character.
    static bool row_shows(const ScreenBuffer& cells, int screen_row, int art_row) {
        return std::memcmp(cells.data() + (screen_row - 1) * 160, intro_row(art_row).data(), 160) == 0;
    }
    // Takes row and column from 1, while cell_offset counts from 0. Only character bytes are
    // collected; attributes need a check of their own.
    static std::string frame_text(const Model& m, int row, int column, int length) {
        std::string out;
        for (int c = column; c < column + length; ++c)
            out += static_cast<char>(m.cells[cell_offset(row - 1, c - 1)]);
        return out;
    }
    static bool row_is_blank(const ScreenBuffer& cells, int screen_row) {
        for (int c = 0; c < 80; ++c)
            if (cells[cell_offset(screen_row - 1, c)] != ' ' || cells[cell_offset(screen_row - 1, c) + 1] != 0)
                return false;
        return true;
    }

    std::filesystem::path directory;
    Clock::duration start{};
};

TEST_F(IntroTest, FixedPaceScrollsEveryRowAndEndsOnTheLastTwentyFour) {
    key_at_the_end();
    run_intro(IntroPace::fixed);
    EXPECT_EQ(delay_counts(), expected_waits({{fade_steps, fade_ticks}, {rows, 375}}));
    EXPECT_EQ(headless.scrolls.size(), static_cast<std::size_t>(rows));
    // Every row is scrolled up once after it is shown, so the last one, rows - 1, ends on screen
    // row 24 and row 25 is left blank. Screen row 1 then shows rows - 24.
    for (int screen_row = 1; screen_row <= 24; ++screen_row)
        EXPECT_TRUE(row_shows(screen_buffer(), screen_row, rows - 25 + screen_row)) << "screen row " << screen_row;
    EXPECT_TRUE(row_is_blank(screen_buffer(), 25));
    EXPECT_EQ(model().dac[7], (DacEntry{42, 42, 42})) << "the palette is back at full";
    // The key timed an hour ahead has been taken, which shows that the intro waits for one before
    // it returns.
    EXPECT_EQ(headless.keys_left(), 0u);
}

TEST_F(IntroTest, EachNewRowIsShownOnRow25BeforeItMovesUp) {
    headless.keep_frames = true;
    key_at_the_end();
    run_intro(IntroPace::fixed);
    const auto first_row_frame = std::find_if(headless.frames.begin(), headless.frames.end(),
                                              [](const Model& m) { return row_shows(m.cells, 25, 0); });
    ASSERT_NE(first_row_frame, headless.frames.end());
    for (int k = 0; k < 3; ++k) {
        const auto& frame = first_row_frame[k];
        EXPECT_TRUE(row_shows(frame.cells, 25, k)) << "row " << k;
        if (k > 0) {
            EXPECT_TRUE(row_shows(frame.cells, 24, k - 1)) << "row " << k - 1;
        }
    }
}

struct PaceAnswer {
    const char* answer;  // typed before Enter
    long ticks;          // the row delay it gives
};

void PrintTo(const PaceAnswer& a, std::ostream* out) { *out << "answer \"" << a.answer << "\", " << a.ticks << " ticks a row"; }

class SpeedPaceTest : public IntroTest, public ::testing::WithParamInterface<PaceAnswer> {};

TEST_P(SpeedPaceTest, TheAnswerSetsTheRowDelay) {
    const auto [answer, ticks] = GetParam();
    headless.type(answer);
    headless.push_key(key::enter);
    key_at_the_end();
    run_intro(IntroPace::ask_for_speed);
    // Out, in with the prompt, out again, then the rows.
    EXPECT_EQ(delay_counts(), expected_waits({{3 * fade_steps, fade_ticks}, {rows, ticks}}));
    EXPECT_EQ(headless.keys_left(), 0u);
}

// The row delay is 25 ticks times the speed, so 1, 7 and 20 give 25, 175 and 500; Enter alone
// gives the delay of speed 7.
INSTANTIATE_TEST_SUITE_P(Answers, SpeedPaceTest,
                         ::testing::Values(PaceAnswer{"1", 25L}, PaceAnswer{"7", 175L}, PaceAnswer{"20", 500L},
                                           PaceAnswer{"", 175L}),
                         [](const ::testing::TestParamInfo<PaceAnswer>& case_info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names. Whole numbers fit as they are, but an answer such as 2.5
                             // would have to be spelled differently.
                             const std::string answer = case_info.param.answer;
                             return answer.empty() ? std::string("no_answer") : "answer_" + answer;
                         });

TEST_F(IntroTest, AnOutOfRangeAnswerIsToldOffAndAskedAgainOnAWipedLine) {
    headless.keep_frames = true;
    headless.type("99999\r5\r");
    key_at_the_end();
    run_intro(IntroPace::ask_for_speed);

    // The first frame with the complaint is the one waiting for the second answer.
    const auto with_complaint = std::find_if(headless.frames.begin(), headless.frames.end(), [](const Model& m) {
        return frame_text(m, 1, 1, static_cast<int>(complaint.size())) == complaint;
    });
    ASSERT_NE(with_complaint, headless.frames.end());
    const Model& frame = *with_complaint;
    for (int c = 1; c <= static_cast<int>(complaint.size()); ++c)
        EXPECT_EQ(frame.cells[static_cast<std::size_t>((c - 1) * 2 + 1)], 0x03) << "complaint column " << c;
    // "99999" was echoed on columns 56-60, over the box's right edge (59).
    EXPECT_EQ(frame_text(frame, 3, 56, 3), "   ") << "the old answer is wiped";
    EXPECT_EQ(frame_text(frame, 3, 59, 1), "\xBA") << "the box is whole again";
    EXPECT_EQ(frame_text(frame, 3, 60, 18), std::string(18, ' ')) << "and so is the line beyond it";
    EXPECT_EQ(frame.cursor_row, 3);
    EXPECT_EQ(frame.cursor_column, 56);
    // The scroll starts on a clear screen: no prompt, no complaint.
    const auto first_row = std::find_if(headless.frames.begin(), headless.frames.end(),
                                        [](const Model& m) { return row_shows(m.cells, 25, 0); });
    ASSERT_NE(first_row, headless.frames.end());
    for (int screen_row = 1; screen_row <= 24; ++screen_row)
        EXPECT_EQ(frame_text(*first_row, screen_row, 1, 80), std::string(80, ' ')) << "screen row " << screen_row;
    // The second answer is the one that counts: speed 5.
    EXPECT_EQ(delay_counts().back(), 125);
    // The total is the same as for an answer accepted at once: being asked again adds no wait and
    // no fade.
    EXPECT_EQ(delay_counts().size(), static_cast<std::size_t>(3 * fade_steps + rows));
}

TEST_F(IntroTest, OneKeyWaitingBeforeTheScrollIsLetGo) {
    // One waiting key is let go and the scroll runs to its end; with two, the
    // second stops it after its first row.
    const std::pair<int, int> cases[] = {{1, rows}, {2, 1}};
    for (auto [waiting, rows_scrolled] : cases) {
        HeadlessPlatform platform;
        attach_platform(platform);
        open_binary((directory / data_file_name).string(), data_file_number);
        platform.wait_until(Clock::time_point{} + 1h);
        platform.waits.clear();
        for (int k = 0; k < waiting; ++k) platform.push_key("a");
        platform.push_key_at(platform.elapsed() + 1h, "x");
        run_intro(IntroPace::fixed);
        EXPECT_EQ(platform.scrolls.size(), static_cast<std::size_t>(rows_scrolled)) << waiting << " keys waiting";
        // With two waiting, the first is let go, the second stops the scroll and x ends the wait
        // after it, so none is left over.
        EXPECT_EQ(platform.keys_left(), 0u) << waiting << " keys waiting";
    }
    // The last local platform is destroyed with its loop pass, so the fixture's own is attached
    // again before TearDown runs.
    attach_platform(headless);
}

TEST_F(IntroTest, AKeyDuringTheScrollStopsItAfterThatRowAndTheScreenStays) {
    // The fade out, then ten rows and a half: the key comes in the 11th row's delay.
    const auto fade = fade_steps * fade_ticks * delay_tick;
    const auto row = 375 * delay_tick;
    headless.push_key_at(start + fade + 10 * row + row / 2, key::f2);
    headless.push_key_at(start + 1h, key::f3);  // an extended key for the last wait, taken whole
    run_intro(IntroPace::fixed);

    // The row under way keeps its whole delay and still scrolls, hence eleven row waits and not
    // ten.
    EXPECT_EQ(delay_counts(), expected_waits({{fade_steps, fade_ticks}, {11, 375}}));
    // Eleven scrolls leave art row 10 on screen row 24 and art row 0 on screen row 14.
    for (int k = 0; k <= 10; ++k) EXPECT_TRUE(row_shows(screen_buffer(), 14 + k, k)) << "art row " << k;
    EXPECT_TRUE(row_is_blank(screen_buffer(), 25));
    EXPECT_EQ(headless.last_presented.cells, screen_buffer()) << "nothing is drawn after the scroll stops";
    EXPECT_EQ(headless.keys_left(), 0u);
    // Both keys are two bytes, a zero and a scan code; a read that took only the zero would leave
    // the second byte to turn up here.
    EXPECT_EQ(poll_key(), "") << "no scan code is left behind";
}

}  // namespace
}  // namespace prism
