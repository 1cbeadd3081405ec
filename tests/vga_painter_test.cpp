// The VGA painter: after any run of changes its picture must be exactly the
// whole-frame picture of the model, and a frame must draw only the cells
// whose look changed. The platform half the window and the page share
// waits for keys, deadlines and blink turns, here on a clock of the test's.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "console/vga/painter.hpp"
#include "console/vga/vga_platform.hpp"

namespace prism::vga {
namespace {

using namespace std::chrono_literals;

// Checks incremental drawing and the waiting that surrounds it. The Painter tests paint a base
// model, change it, paint again, and compare both the returned spans and the resulting pixels with
// a full `render_model`. The platform tests drive a backend whose clock moves when it sleeps,
// recording its frames, sleeps and tones so that exact times can be compared. In both halves the
// first paint or present sets the state that later ones are measured against, so it has to come
// first.
constexpr BlinkPhase all_shown{true, true};

// Letters run A to Z over and over, grey on black. 80 columns leave 2 over when divided by 26, so
// each row starts two letters after the one above, and a scroll really changes the cells it moves.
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

// Row and column count from 0, as spans do, while the model's `cursor_row` and `cursor_column`
// count from 1.
void put(Model& model, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const auto at = cell_offset(row, column);
    model.cells[at] = character;
    model.cells[at + 1] = attribute;
}

// What a full redraw returns: one span a row, in row order, with the last column included.
std::vector<CellSpan> every_row() {
    std::vector<CellSpan> all;
    for (int row = 0; row < screen_rows; ++row) all.push_back({row, 0, screen_columns - 1});
    return all;
}

void expect_whole_picture(const Painter& painter, const Model& model, BlinkPhase phase) {
    const auto whole = render_model(model, phase);
    const auto drawn = painter.pixels();
    // The sizes must match before the loop, which indexes both by the same i. A failed ASSERT
    // returns from this helper alone, so a caller that loops has to ask `HasFatalFailure` itself.
    ASSERT_EQ(drawn.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(drawn[i], whole[i]) << "pixel " << i % canvas_width << "," << i / canvas_width;
}

TEST(Painter, FirstFrameDrawsEveryCellAndAnUnchangedOneNone) {
    Painter painter;
    const auto model = start_model();
    EXPECT_EQ(painter.paint(model, all_shown), every_row());
    // The painter remembers what it last painted, so the same model and phase leave nothing to
    // draw.
    EXPECT_TRUE(painter.paint(model, all_shown).empty());
    expect_whole_picture(painter, model, all_shown);
    // `clear` drops that memory, and the next paint reports the full screen although the model is
    // the same.
    painter.clear();
    EXPECT_EQ(painter.paint(model, all_shown), every_row()) << "after clear, the whole picture again";
}

TEST(Painter, DrawsOnlyTheCellsWhoseLookChanged) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(Model&);
        BlinkPhase phase;
        // Changed cells of one row are joined into a single span from the first to the last:
        // columns 2 and 70 of row 0 give {0, 2, 70}, with the unchanged cells between them inside
        // it.
        std::vector<CellSpan> drawn;
    };
    // Offsets are in bytes: 5 * row_bytes + 41 is the attribute of row 5, column 20, since 41 is
    // 20 * 2 + 1. Cursor positions count from 1, so row 2, column 5 appears as {1, 4, 4}. DAC
    // entry 60 belongs to colour 12, which no cell uses, so changing it draws nothing.
    const Case cases[] = {
        {"one character", [](Model& m) { put(m, 3, 10, 'x', 0x07); }, all_shown, {{3, 10, 10}}},
        {"the same character written again", [](Model& m) { put(m, 3, 10, m.cells[3 * row_bytes + 20], 0x07); }, all_shown, {}},
        {"two cells of a row and one of another",
         [](Model& m) { put(m, 0, 2, '1', 0x1F); put(m, 0, 70, '2', 0x07); put(m, 24, 79, '3', 0x07); }, all_shown,
         {{0, 2, 70}, {24, 79, 79}}},
        {"a colour no cell uses", [](Model& m) { m.dac[60] = {1, 2, 3}; }, all_shown, {}},
        {"a colour of one cell's background", [](Model& m) { put(m, 9, 4, 'b', 0x17); m.dac[1] = {9, 9, 9}; }, all_shown,
         {{9, 4, 4}}},
        {"the colour every cell's foreground uses", [](Model& m) { m.dac[7] = {10, 10, 10}; }, all_shown, every_row()},
        {"a blink turn with no blinking cell", [](Model&) {}, BlinkPhase{false, true}, {}},
        {"a blink turn with one blinking cell", [](Model& m) { m.cells[5 * row_bytes + 41] = 0x87; }, BlinkPhase{false, true},
         {{5, 20, 20}}},
        {"the cursor shown", [](Model& m) { m.cursor_visible = true; m.cursor_row = 2; m.cursor_column = 5; }, all_shown,
         {{1, 4, 4}}},
        {"the cursor shown in its dark half", [](Model& m) { m.cursor_visible = true; }, BlinkPhase{true, false}, {}},
        {"a hidden cursor moving", [](Model& m) { m.cursor_row = 9; }, all_shown, {}},
        {"the cursor parked off the screen", [](Model& m) { m.cursor_visible = true; m.cursor_row = 26; }, all_shown, {}},
        {"iCE colours turned on brighten the one bit-7 cell",
         [](Model& m) { m.cells[5 * row_bytes + 41] = 0x97; m.ice_colours = true; }, all_shown, {{5, 20, 20}}},
        {"iCE colours turned on, no bit-7 cell", [](Model& m) { m.ice_colours = true; }, BlinkPhase{false, true}, {}},
    };
    for (const auto& c : cases) {
        // A new painter and model for each case, so that the spans come from this one change.
        Painter painter;
        auto model = start_model();
        painter.paint(model, all_shown);
        c.change(model);
        EXPECT_EQ(painter.paint(model, c.phase), c.drawn) << c.what;
        // The spans alone could be right while the pixels are stale, so the picture is compared
        // too, including for cases that draw nothing.
        expect_whole_picture(painter, model, c.phase);
    }
}

TEST(Painter, TurningIceColoursRedrawsOnlyTheBitSevenCells) {
    Painter painter;
    auto model = start_model();
    // In 0x9E bit 7 first means blink over background 1; with iCE colours the same bits give
    // background 9.
    put(model, 7, 3, 'x', 0x9E);
    painter.paint(model, all_shown);
    model.ice_colours = true;
    // The phase hides blinking characters, yet the cell must be redrawn with its glyph, since bit
    // 7 no longer means blink.
    EXPECT_EQ(painter.paint(model, BlinkPhase{false, true}), (std::vector<CellSpan>{{7, 3, 3}}));
    expect_whole_picture(painter, model, BlinkPhase{false, true});
    EXPECT_TRUE(painter.paint(model, all_shown).empty()) << "nothing blinks with iCE colours";
}

// With a 512-glyph font bit 3 picks the glyph and the foreground has eight
// colours: a fade of colour 6 reaches a cell of attribute 0x0E.
TEST(Painter, AFadeUnderA512GlyphFontRedrawsItsEightColourForegrounds) {
    auto font = std::make_shared<CardFont>();
    font->glyphs = 512;
    // Rows of 0xF0 are half lit, so both the foreground and the background of a cell can be seen
    // in its pixels.
    font->rows.assign(512 * 16, 0xF0);
    auto model = start_model();
    model.font = font;
    put(model, 2, 2, 'x', 0x0E);
    Painter painter;
    painter.paint(model, all_shown);
    // Attribute 0x0E without bit 3 leaves colour 6. A painter that took the low four bits as
    // colour 14 would miss this change and leave the cell stale. The remaining cells use colour 7
    // and stay as they are.
    model.dac[static_cast<std::size_t>(dac_entry_of_colour[6])] = {9, 9, 9};
    EXPECT_EQ(painter.paint(model, all_shown), (std::vector<CellSpan>{{2, 2, 2}}));
    expect_whole_picture(painter, model, all_shown);
}

TEST(Painter, CursorMovesRedrawTheCellItLeftAndTheCellItReached) {
    Painter painter;
    auto model = start_model();
    model.cursor_visible = true;
    model.cursor_row = 4;
    model.cursor_column = 7;
    painter.paint(model, all_shown);
    model.cursor_row = 9;
    model.cursor_column = 1;
    // Positions 4,7 and 9,1 count from 1 and become {3, 6, 6} and {8, 0, 0}. Without the first
    // span the old cursor would stay on the screen.
    EXPECT_EQ(painter.paint(model, all_shown), (std::vector<CellSpan>{{3, 6, 6}, {8, 0, 0}}));
    expect_whole_picture(painter, model, all_shown);
}

// Any run of changes (scrolls, fades, blink turns, cursor moves, random
// cells) leaves the same picture as drawing the last model whole.
TEST(Painter, ARunOfChangesEndsInTheWholePicture) {
    // The seed is fixed, so a failing frame comes back when the same build is run again.
    std::mt19937 random(17);
    Painter painter;
    auto model = start_model();
    BlinkPhase phase = all_shown;
    for (int frame = 0; frame < 60; ++frame) {
        switch (random() % 5) {
        case 0:  // a few cells, some blinking
            // Characters and attributes take any byte value, so blinking cells and blank glyphs
            // turn up as well.
            for (int i = 0; i < 12; ++i)
                put(model, static_cast<int>(random() % 25), static_cast<int>(random() % 80), static_cast<std::uint8_t>(random()),
                    static_cast<std::uint8_t>(random()));
            break;
        case 1:  // a fade step
            // DAC levels have six bits, hence % 64. One draw sets all three parts, which makes the
            // entry a grey.
            for (auto& entry : model.dac) entry.red = entry.green = entry.blue = static_cast<std::uint8_t>(random() % 64);
            break;
        case 2:  // a scroll of rows 5..22
            // Rows 6 to 22 move up by one and row 22 keeps its contents. The ranges overlap, which
            // `std::copy` allows here because the destination starts before the source.
            std::copy(model.cells.begin() + 6 * row_bytes, model.cells.begin() + 23 * row_bytes, model.cells.begin() + 5 * row_bytes);
            break;
        case 3:
            phase = {static_cast<bool>(random() % 2), static_cast<bool>(random() % 2)};
            break;
        default:
            model.cursor_visible = random() % 2;
            // Cursor positions count from 1, so these stay within rows 1 to 25 and columns 1 to
            // 80.
            model.cursor_row = 1 + static_cast<int>(random() % 25);
            model.cursor_column = 1 + static_cast<int>(random() % 80);
        }
        painter.paint(model, phase);
        // Checked after each frame, since a later full redraw could hide an error made earlier.
        expect_whole_picture(painter, model, phase);
        // Stops at the first bad frame; otherwise the loop would go on and report the same damage
        // again.
        if (HasFatalFailure()) return;
    }
}

// Only what a model has can blink: its cells with bit 7 (without iCE
// colours) and its cursor when it shows one.
TEST(Painter, PhasesAndChangesFollowWhatTheModelShows) {
    struct Case {
        const char* what;
        void (*change)(Model&);
        BlinkPhase in_second_half;
        // Empty when the picture will not change by itself, which lets a waiting platform sleep
        // without a limit.
        std::optional<Clock::duration> next_change_from_start;
    };
    const Case cases[] = {
        {"nothing blinks", [](Model&) {}, {true, false}, std::nullopt},
        {"a blinking cell", [](Model& m) { m.cells[1] = 0x87; }, {false, false}, blink_half_period},
        {"a blinking cell in iCE colours", [](Model& m) { m.cells[1] = 0x87; m.ice_colours = true; }, {true, false}, std::nullopt},
        {"the cursor", [](Model& m) { m.cursor_visible = true; }, {true, false}, cursor_blink_half_period},
    };
    for (const auto& c : cases) {
        auto model = start_model();
        c.change(model);
        // A part that cannot blink reports a fixed value: characters count as shown, and a hidden
        // cursor as not shown. Time passing then makes no difference to the phase of a still
        // picture.
        EXPECT_EQ(phase_of(model, 0ms), BlinkPhase({true, model.cursor_visible})) << c.what;
        // One millisecond past the turn is well inside the second half, where blinking parts are
        // dark.
        EXPECT_EQ(phase_of(model, blink_half_period + 1ms), c.in_second_half) << c.what;
        EXPECT_EQ(next_picture_change(model, 0ms), c.next_change_from_start) << c.what;
    }
}

TEST(Painter, ATonesLengthIsItsTicksButNeverLessThanAClick) {
    // There are 18.2 ticks to a second, so 18.2 ticks last 1.0. A hundredth of a tick would be
    // about 0.00055 seconds and is raised to the minimum of 0.011.
    EXPECT_DOUBLE_EQ(tone_seconds(18.2), 1.0);
    EXPECT_DOUBLE_EQ(tone_seconds(1), 1 / 18.2);
    EXPECT_DOUBLE_EQ(tone_seconds(0.01), 0.011);
}

// A backend of the test's: its clock moves only when it sleeps, by as long
// as it was asked to (or to the next key it was given), so waits of seconds
// take no time at all.
struct TestClock {
    // An hour past the clock's epoch, so a time point taken for a time since start would be an
    // hour out. It must be declared before `time`, which is initialised from it.
    Clock::time_point start = Clock::time_point{} + 1h;
    Clock::time_point time = start;
};

// The clock comes first, so that it is there when the platform starts it.
class TestBackend : public TestClock, public VgaPlatform {
public:
    // The platform reads `time` through this callback, so it sees the new time as soon as `sleep`
    // has moved it.
    TestBackend() : VgaPlatform([this] { return time; }) {}

    void write_stdout(std::string_view) override {}
    // A key that arrives at `at` (since start).
    void key_at(Clock::duration at, std::string key) { arrivals.push_back({start + at, std::move(key)}); }
    Clock::duration since_start() const { return time - start; }

    std::vector<Clock::duration> frames;  // when cells were shown, since start
    // An empty entry is a sleep with no limit, to be ended by a key.
    std::vector<std::optional<Clock::duration>> sleeps;
    std::vector<std::pair<double, double>> tones;

private:
    struct Arrival {
        Clock::time_point at;
        std::string key;
    };
    // Hands over the keys that are due, including one due exactly now. It looks at the front
    // alone, so tests must add keys in order of arrival.
    void take_events() override {
        while (!arrivals.empty() && arrivals.front().at <= time) {
            push_key(arrivals.front().key);
            arrivals.erase(arrivals.begin());
        }
    }
    void sleep(std::optional<Clock::duration> longest) override {
        sleeps.push_back(longest);
        // With neither a limit nor a key to come, nothing could end the sleep. The ASSERT also
        // returns before `front()` is called on an empty list.
        ASSERT_TRUE(longest || !arrivals.empty()) << "asleep for ever";
        auto until = longest ? time + *longest : arrivals.front().at;
        // Whichever comes first ends the sleep: with a limit of 267ms and a key 100ms away, the
        // clock moves by 100ms. The key itself is not delivered here but in `take_events`.
        if (!arrivals.empty()) until = std::min(until, arrivals.front().at);
        time = until;
    }
    // The cells do not matter to these tests, just the moment at which something was shown.
    void show_cells(const std::vector<CellSpan>&) override { frames.push_back(time - start); }
    void play_tone(double frequency, double seconds) override { tones.emplace_back(frequency, seconds); }

    std::vector<Arrival> arrivals;
};

TEST(VgaPlatform, AStillScreenSleepsUntilTheKey) {
    TestBackend backend;
    backend.present(start_model());
    backend.key_at(10s, "k");
    backend.wait_for_input();
    EXPECT_EQ(backend.since_start(), 10s);
    // Nothing blinks and the cursor is hidden, so one sleep without a limit must cover the ten
    // seconds; waking now and then would add entries.
    EXPECT_EQ(backend.sleeps, (std::vector<std::optional<Clock::duration>>{std::nullopt}));
    EXPECT_EQ(backend.frames, std::vector<Clock::duration>{0ms});
    EXPECT_EQ(backend.poll_key(), "k");
    // An empty string means that no key is waiting, so the key was handed out once.
    EXPECT_EQ(backend.poll_key(), "");
}

TEST(VgaPlatform, WaitingForAKeyRepaintsAtEveryBlinkTurn) {
    TestBackend backend;
    auto model = start_model();
    put(model, 0, 0, 'b', 0x87);
    backend.present(model);
    // Five milliseconds after the third turn, so three repaints fall due before the key, besides
    // the frame drawn by `present`.
    backend.key_at(blink_half_period * 3 + 5ms, "k");
    backend.wait_for_input();
    EXPECT_EQ(backend.frames, (std::vector<Clock::duration>{0ms, blink_half_period, blink_half_period * 2,
                                                             blink_half_period * 3}));
    EXPECT_EQ(backend.since_start(), blink_half_period * 3 + 5ms);
}

TEST(VgaPlatform, ADeadlineIsMetExactlyWithTheBlinkTurnsOnTheWay) {
    TestBackend backend;
    auto model = start_model();
    model.cursor_visible = true;
    backend.present(model);
    backend.key_at(100ms, "early");
    backend.wait_until(backend.start + 600ms);
    EXPECT_EQ(backend.since_start(), 600ms) << "a key does not end a deadline's wait";
    // The cursor turns at 267ms and 534ms; the next turn, at 801ms, lies past the deadline and
    // must not show up.
    EXPECT_EQ(backend.frames, (std::vector<Clock::duration>{0ms, cursor_blink_half_period, cursor_blink_half_period * 2}));
    // The key that came during the wait was kept in the queue.
    EXPECT_EQ(backend.poll_key(), "early");

    // A deadline already met still takes in what has come.
    backend.key_at(600ms, "now");
    backend.wait_until(backend.time);
    EXPECT_EQ(backend.poll_key(), "now");
}

TEST(VgaPlatform, TheBeepIsTimedFromItsTicksAndNothingIsNoTone) {
    TestBackend backend;
    backend.beep(440, 18.2);
    backend.beep(0, 5);
    backend.beep(440, 0);
    // 18.2 ticks become 1.0 second. Zero frequency and zero ticks play nothing; the minimum length
    // does not turn them into a click.
    EXPECT_EQ(backend.tones, (std::vector<std::pair<double, double>>{{440, 1.0}}));
}

}  // namespace
}  // namespace prism::vga
