// The text console: number formats, printing and the cursor, keys, line
// input and files.
#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>

#include "console/delay.hpp"
#include "console/keys.hpp"
#include "console/shortest_float.hpp"
#include "screen/palette.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using testing::ScreenTest;

// The first column is the sign's, a space for zero and above and a minus below, and one space
// always follows the digits. A fraction loses its leading zero, so 0.5 becomes " .5 ". The values
// are all exact in binary, so rounding plays no part.
TEST(NumberFormat, PrintsSignColumnShortestFormAndTrailingSpace) {
    const std::pair<double, const char*> cases[] = {
        {0, " 0 "}, {7, " 7 "}, {20, " 20 "}, {-3, "-3 "}, {41.5, " 41.5 "}, {92, " 92 "}, {0.5, " .5 "}, {-2.25, "-2.25 "},
    };
    for (auto [number, text] : cases) EXPECT_EQ(format_number(number), text) << number;
}

// The WebAssembly build finds the shortest text by printf: it must give the
// standard library's text for every float the magazine could print.
TEST(NumberFormat, PrintfSearchGivesTheStandardShortestText) {
    // Picked for the edges: the largest float, the smallest normal one, the smallest of all
    // (1e-45f), and values around 1e6 and 1e7. 16777217 has no float of its own and is stored as
    // 16777216, so both functions must print the stored value.
    const float cases[] = {0.5f, 41.5f, 2.25f, 0.1f, 1.0f / 3, 8.7f, 99.99f, 1e-4f, 123456.7f, 3.4028235e38f, 1.17549435e-38f,
                           1e-45f, 16777217.0f, 0.000123f, 1e6f, 1e7f, 9.999999e5f};
    for (const float value : cases) EXPECT_EQ(shortest_float_text_by_printf(value), shortest_float_text(value)) << value;
    // And a sweep over the sizes a score, a percentage or a speed takes.
    std::uint32_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, and the start is fixed, so every run sweeps the
        // same values and a failure can be repeated.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give a fraction from 0 up to but not including
        // 1; the low 6 bits give an exponent from -32 to 31. With 2^23 in the top bits and 33 in
        // the low ones, the value is 0.5 * 2 = 1.
        const float value = std::ldexp(static_cast<float>(state >> 8) / (1 << 24), static_cast<int>(state % 64) - 32);
        // Stops at the first mismatch, where an EXPECT could print up to 100000 failures.
        ASSERT_EQ(shortest_float_text_by_printf(value), shortest_float_text(value)) << value;
    }
}

// Each # is one place, filled from the right and padded with spaces, and the % is copied as it
// stands: 7 in "###%" gives "  7%". Zero still prints its digit.
TEST(NumberFormat, PictureFormatRightAlignsWithoutSignOrSpace) {
    const std::tuple<const char*, long, const char*> cases[] = {
        {"###%", 7, "  7%"}, {"###%", 45, " 45%"}, {"###%", 100, "100%"}, {"###%", 101, "101%"},
        {"##", 10, "10"},    {"##", 1, " 1"},      {"##", 0, " 0"},
    };
    for (auto [format, value, text] : cases) EXPECT_EQ(format_using(format, value), text) << format << value;
}

class ConsoleTest : public ScreenTest {};

// Three characters from column 10 leave the cursor at 13, where the next print carries on.
TEST_F(ConsoleTest, SemicolonStaysAfterTextNewlineGoesToNextRow) {
    locate(5, 10);
    print("abc", semicolon);
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_column(), 13);
    print("de", newline);
    EXPECT_EQ(cursor_row(), 6);
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(text_at(5, 10, 5), "abcde");
}

// Columns 79 and 80 take x and y, and z wraps to column 1 of row 4. The cursor then stands at
// column 2, which also shows that print without a second argument stays after its text.
TEST_F(ConsoleTest, TextPastColumn80ContinuesOnNextRow) {
    locate(3, 79);
    print("xyz");
    EXPECT_EQ(text_at(3, 79, 2), "xy");
    EXPECT_EQ(char_at(4, 1), 'z');
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_column(), 2);
}

// Filling the last cell of the screen must not move the page up, or "top" would leave row 1.
TEST_F(ConsoleTest, EightyCharactersOnRow25NeverScroll) {
    locate(1, 1);
    print("top");
    locate(25, 1);
    print(std::string(80, '-'), semicolon);
    EXPECT_EQ(text_at(1, 1, 3), "top");
    EXPECT_EQ(row_text(25), std::string(80, '-'));
    EXPECT_TRUE(headless.scrolls.empty());
}

// An attribute is the background times 16 plus the foreground: 14 on 1 is 0x1E. Changing only the
// background to 4 keeps the 14 and gives 0x4E. The number's leading space is coloured as well,
// which is why column 3 is the cell checked.
TEST_F(ConsoleTest, PrintedCellsTakeTheCurrentColour) {
    set_colour(14, 1);
    locate(2, 2);
    print("A");
    set_colour(keep, 4);  // background only
    print(5);
    EXPECT_EQ(attr_at(2, 2), 0x1E);
    EXPECT_EQ(text_at(2, 3, 3), " 5 ");
    EXPECT_EQ(attr_at(2, 3), 0x4E);
}

TEST_F(ConsoleTest, ClearScreenFillsWithSpacesInCurrentColourAndHomesCursor) {
    for (auto [fg, bg] : {std::pair{7, 0}, std::pair{15, 0}, std::pair{8, 0}}) {
        // Every cell starts with a character and colour that none of the cases produce, so a cell
        // that clear_screen missed shows up.
        fill_screen('#', 0x4F);
        set_colour(fg, bg);
        locate(10, 10);
        clear_screen();
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                ASSERT_EQ(char_at(r, c), ' ');
                ASSERT_EQ(attr_at(r, c), bg * 16 + fg);
            }
        EXPECT_EQ(cursor_row(), 1);
        EXPECT_EQ(cursor_column(), 1);
    }
}

TEST_F(ConsoleTest, LocateKeepsOmittedArguments) {
    locate(4, 9, 1);
    // Only the third argument is given: 0 hides the cursor, and row and column stay at 4 and 9.
    locate(keep, keep, 0);
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_column(), 9);
    EXPECT_FALSE(model().cursor_visible);
    locate(keep, 20);
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_column(), 20);
}

// An extended key is a zero character followed by a second one. poll_key returns both in one
// string, while wait_key hands them out over two calls, so F1 arrives as the zero and then ";".
TEST_F(ConsoleTest, ExtendedKeysComeAsTwoCharactersFromWaitKeyAndOneStringFromPollKey) {
    headless.push_key(key::up);
    headless.push_key("c");
    headless.push_key(key::f1);
    EXPECT_EQ(poll_key(), std::string(key::up));
    EXPECT_EQ(wait_key(), "c");
    // Built with a length because the literal "\0" would convert to an empty string.
    EXPECT_EQ(wait_key(), std::string(1, '\0'));
    EXPECT_EQ(wait_key(), ";");
    EXPECT_EQ(poll_key(), "");
}

TEST_F(ConsoleTest, NextKeyUpperCasesAndNeverConfusesExtendedWithLetters) {
    headless.push_key("c");
    headless.push_key(key::up);
    EXPECT_EQ(next_key(), "C");
    const auto up = next_key();
    EXPECT_EQ(up, key::up);
    // The up key's second character is an H, so dropping the leading zero would turn the arrow
    // into a typed letter.
    EXPECT_NE(up, "H");
}

// Had the pause taken only the zero character, next_key would return the rest of the down key
// instead of X.
TEST_F(ConsoleTest, AnyKeyPauseTakesTheWholeExtendedKey) {
    headless.push_key(key::down);
    headless.push_key("x");
    wait_any_key();
    EXPECT_EQ(next_key(), "X");
}

// With no key left to deliver, the headless platform throws, so a test that waits for one key too
// many ends instead of hanging.
TEST_F(ConsoleTest, WaitingOnAnEmptyScriptUnwinds) { EXPECT_THROW(wait_key(), ScriptExhausted); }

// The comma makes the whole first line void: the message goes on the next row and the new entry
// starts at column 1 of the row after it, not back at column 56. Only the second line is returned.
TEST_F(ConsoleTest, LineInputEchoesAndRefusesACommaWithRedoFromStart) {
    locate(3, 56);
    headless.type("1,2\r");
    headless.type("1x\b2\r");
    EXPECT_EQ(input_line(), "12");
    EXPECT_EQ(text_at(3, 56, 3), "1,2");
    EXPECT_EQ(text_at(4, 1, 15), "Redo from start");
    EXPECT_EQ(text_at(5, 1, 2), "12");  // the x was rubbed out and overtyped
}

// Unlike next_key, input_line leaves the case alone. Both characters of the left key must be
// dropped, or the second would end up in the text.
TEST_F(ConsoleTest, LineInputKeepsLowerCaseAndIgnoresExtendedKeys) {
    headless.type("ab");
    headless.push_key(key::left);
    headless.type("c\r");
    EXPECT_EQ(input_line(), "abc");
}

// Gives each test a directory of its own. The process number and the test's name are part of the
// path, so tests running at the same time do not share files.
class ConsoleFileTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        directory = std::filesystem::temp_directory_path() /
                    ("prism-console-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Removes the whole tree, including files a test left open or unfinished. Links are
        // removed themselves and not followed.
        std::filesystem::remove_all(directory);
    }
    std::string path(const char* name) const { return (directory / name).string(); }
    // Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty
    // string.
    static std::string slurp(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path directory;
};

// Position p starts at byte p - 1, so 7 reads "6789" and 9 finds two bytes and leaves two zeroes.
// Starting at or past the end is no error and gives four zeroes.
TEST_F(ConsoleFileTest, ReadAtUsesOneBasedPositionsAndLeavesZeroesPastTheEnd) {
    // The temporary stream is closed at the end of this statement, so the data is in the file
    // before it is opened for reading.
    std::ofstream(path("data"), std::ios::binary) << "0123456789";
    open_binary(path("data"), 1);
    std::array<char, 4> buffer{};
    const std::tuple<long, std::string_view> cases[] = {
        {1, "0123"}, {7, "6789"}, {9, std::string_view("89\0\0", 4)}, {11, std::string_view("\0\0\0\0", 4)},
        {500, std::string_view("\0\0\0\0", 4)}};
    for (auto [position, expected] : cases) {
        // The filler proves that the zeroes come from read_at and are not left from the row
        // before.
        buffer.fill('?');
        read_at(1, position, buffer);
        EXPECT_EQ(std::string_view(buffer.data(), 4), expected) << position;
    }
}

// The lines are on disk as they are printed, in the side file; the earlier
// file of the name is replaced whole only when the output is closed.
TEST_F(ConsoleFileTest, OutputWritesCrLfLinesAndReplacesTheEarlierFileOnClose) {
    // Longer than the new text, so writing over the file in place would leave a visible tail.
    std::ofstream(path("out.app"), std::ios::binary) << "old contents that are longer";
    open_output(path("out.app"), 2);
    print_to(2, "Handle: ", semicolon);
    print_to(2, "Zed", newline);
    EXPECT_EQ(slurp(path("out.app.part")), "Handle: Zed\r\n");  // on disk before close
    EXPECT_EQ(slurp(path("out.app")), "old contents that are longer");
    print_to(2, "", newline);
    // The name returned is the final one, without the .part of the side file.
    EXPECT_EQ(close_file(2), path("out.app"));
    EXPECT_EQ(slurp(path("out.app")), "Handle: Zed\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.app.part")));
}

TEST_F(ConsoleFileTest, OutputRefusesALinkOrDirectoryInTheWay) {
    std::ofstream(path("target"), std::ios::binary) << "precious";
    // The target exists, so an ordinary open for writing would follow the link and empty it; the
    // last check shows it untouched.
    std::filesystem::create_symlink(path("target"), path("link.app"));
    std::filesystem::create_directory(path("dir.app"));
    for (const char* name : {"link.app", "dir.app"}) {
        try {
            open_output(path(name), 2);
            ADD_FAILURE() << name << " was opened";
        } catch (const ConsoleFailure& failure) {
            EXPECT_STREQ(failure.what(), "Path/File access error");
        }
    }
    EXPECT_EQ(slurp(path("target")), "precious");
}

TEST_F(ConsoleFileTest, FailuresCarryTheStandardTexts) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { open_output(path("missing/dir/x.app"), 2); }, "Path not found"},
        {[&] { open_output("", 2); }, "Bad file name"},
        {[&] { print_to(7, "x"); }, "Bad file number"},
    };
    for (const auto& [action, text] : cases) {
        try {
            action();
            ADD_FAILURE() << text << " not raised";
        } catch (const ConsoleFailure& failure) {
            EXPECT_STREQ(failure.what(), text);
        }
    }
}

// Whatever a run leaves behind (colour, cursor, screen, a half-read key,
// open files, the random sequence, a running delay deadline), a newly
// attached platform starts from none of it.
TEST_F(ConsoleFileTest, AttachingAPlatformStartsTheConsoleAfresh) {
    // Drawn before this test seeds anything; the same three numbers must come again after the new
    // platform is attached.
    std::vector<float> fresh_draws;
    for (int i = 0; i < 3; ++i) fresh_draws.push_back(random_fraction());

    set_colour(14, 4);
    locate(9, 33, 0);
    print("left behind", semicolon);
    set_palette_level(3);
    headless.push_key(key::down);
    EXPECT_EQ(wait_key(), std::string(1, '\0'));  // the scan code stays pending
    open_output(path("left.app"), 2);
    seed_random(99.0f);
    random_fraction();
    delay(100);  // a deadline running 7.5 ms ahead of the old platform's clock

    HeadlessPlatform next;
    attach_platform(next);
    EXPECT_EQ(current_foreground(), 7);
    EXPECT_EQ(current_background(), 0);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_TRUE(model().cursor_visible);
    EXPECT_EQ(screen_buffer(), ScreenBuffer{});
    EXPECT_EQ(model().dac, standard_dac());
    // If the scan code left pending above survived, wait_key would return that instead of this x.
    next.type("x");
    EXPECT_EQ(wait_key(), "x");
    EXPECT_NO_THROW(open_output(path("again.app"), 2));  // number 2 is free again
    for (float draw : fresh_draws) EXPECT_EQ(random_fraction(), draw);
    delay(100);
    ASSERT_EQ(next.waits.size(), 1U);
    // The wait is the full 100 ticks on the new clock; a deadline carried over from the old
    // platform would change its length.
    EXPECT_EQ(next.waits[0], 100 * delay_tick);
    // `next` is destroyed when this body ends, before TearDown runs, so the console must be given
    // back the fixture's platform first.
    attach_platform(headless);
}

// The time of day comes from the platform and runs on with its clock.
TEST_F(ConsoleTest, TimeOfDayComesFromThePlatform) {
    using namespace std::chrono_literals;
    struct Case {
        Clock::duration set, then_waited;
        // Compared exactly: floats of this size are 1/256 apart, so 13 * 3600 + 0.25 = 46800.25 is
        // held without rounding.
        float seconds;
    };
    const Case cases[] = {
        {0s, 0s, 0.0f},
        {13h + 250ms, 0s, 46800.25f},
        {13h, 1500ms, 46801.5f},
        {23h + 59min + 59s, 2s, 1.0f},  // past midnight it starts again from 0
    };
    for (const auto& c : cases) {
        headless.set_time_of_day(c.set);
        // Moves the headless clock on without real waiting, so 2 s from 23:59:59 passes midnight
        // and reads 1.
        headless.wait_until(headless.now() + c.then_waited);
        EXPECT_EQ(seconds_since_midnight(), c.seconds) << c.seconds;
    }
}

TEST(Random, StaysInUnitIntervalAndRepeatsForOneSeed) {
    seed_random(1234.5f);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        const float value = random_fraction();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        first.push_back(value);
    }
    // Seeding again with the same number must restart the sequence, whatever was drawn in between,
    // so all 1000 values repeat exactly.
    seed_random(1234.5f);
    for (float value : first) ASSERT_EQ(random_fraction(), value);
}

}  // namespace
}  // namespace prism
