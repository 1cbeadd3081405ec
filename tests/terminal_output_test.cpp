// The terminal backend's diff writer, run through a terminal emulator: after
// every frame of random screens, palette changes, blinks and scrolls the
// emulator must show exactly the model, and a frame without changes must
// cost nothing.
#include <gtest/gtest.h>

#include <random>

#include "console/terminal/cursor_motion.hpp"
#include "console/terminal/terminal_output.hpp"
#include "model_cells.hpp"
#include "console/terminal/terminal_session.hpp"
#include "screen/effects.hpp"
#include "screen/palette.hpp"
#include "terminal_emulator.hpp"

namespace prism {
namespace {

using terminal::ColourMode;
using terminal::FrameWriter;
using terminal::GlyphEncoding;
using terminal::TerminalSession;
using terminal::TerminalSize;
using testing::Emulator;
using testing::first_difference;
using testing::unknown_to_bbs;

// A writer and the emulator it draws on, started as the session starts a
// real terminal (alternate screen, no auto-wrap).
struct Display {
    // Both CP437 encodings make the emulator translate its input, so the glyphs can be compared as
    // Unicode whichever encoding the writer uses.
    Display(ColourMode colours, GlyphEncoding glyphs, TerminalSize terminal_size,
            terminal::SgrStyle style = terminal::SgrStyle::standard)
        : mode(colours), encoding(glyphs), size(terminal_size), writer(colours, glyphs, style),
          emulator(terminal_size, glyphs != GlyphEncoding::utf8) {
        if (style == terminal::SgrStyle::ansi_bbs) emulator.show_bbs_colours();
        emulator.feed(TerminalSession::start_sequence);
    }
    // Presents and feeds the emulator; returns the bytes written.
    std::string present(const Model& model, bool blink_visible = true) {
        std::string out;
        writer.present(model, size, blink_visible, out);
        // Cleared after the writer has run and before its bytes are fed, so the set holds the
        // damage of this frame alone. Rows touched by an earlier scroll() are dropped here too.
        emulator.damaged_rows.clear();
        emulator.feed(out);
        return out;
    }
    // Rows count from 1. The caller has to shift the model the same way before the next present(),
    // or the writer will be comparing against rows that did not move. The bytes are fed whatever
    // the result, so the emulator keeps step with the writer.
    bool scroll(int top, int bottom, bool up) {
        std::string out;
        const bool scrolled = writer.scroll(top, bottom, up, out);
        emulator.feed(out);
        return scrolled;
    }
    // The rows' text as one line, the way a reader reads a wrapped message.
    std::string text() const {
        std::string joined;
        for (int row = 0; row < emulator.size().rows; ++row) {
            auto line = emulator.row_text(row);
            // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole
            // line is erased and the row is left out of the joined text.
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
        }
        return joined;
    }
    // The writer's own number of fade levels is passed on, so a test that changes it is compared
    // against the colours the writer was asked to show.
    std::string difference(const Model& model, bool blink_visible = true) const {
        return first_difference(mode, encoding, emulator, model, blink_visible, writer.fade_levels());
    }
    // Zero-based terminal row of the model's first row, by the same rule as first_difference(). An
    // odd spare row goes below: 31 rows give 3, 26 rows give 0.
    int top() const { return (size.rows - screen_rows) / 2; }
    int left() const { return (size.columns - screen_columns) / 2; }

    ColourMode mode;
    GlyphEncoding encoding;
    // What the writer is told at each present(). The emulator has a size of its own, so a test
    // that resizes must change both.
    TerminalSize size;
    // Carries its picture of the terminal from frame to frame, so all it writes has to reach the
    // emulator, in order.
    FrameWriter writer;
    Emulator emulator;
};

using testing::put;
using testing::put_text;

// The model's own scroll, as the screen effects do it.
void scroll_model(Model& model, int top, int bottom, bool up) { shift_rows(model.cells, top, bottom, up); }

// Level palette_levels gives the same colours as standard_dac(), level 0 black. A colour's DAC
// entry is not its own number, hence the lookup through dac_entry_of_colour.
void set_level(Model& model, int level) {
    for (int colour = 1; colour < 16; ++colour)
        model.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] = colour_at_level(colour, level);
}

// A screen the way the magazine fills one: every cell a glyph of some
// colour, some blinking.
Model busy_screen(std::mt19937& random) {
    Model model;
    model.dac = standard_dac();
    // Characters and attributes alike are the low byte of a random number, so about half the cells
    // have attribute bit 7 set: blinking, or a bright background with iCE colours on.
    for (std::size_t i = 0; i < model.cells.size(); ++i) model.cells[i] = static_cast<std::uint8_t>(random());
    model.cursor_visible = false;
    return model;
}

// One parameter set of the round trip. The test unpacks it by position, so the member order
// matters there and in the list of instances.
struct RoundTrip {
    ColourMode mode;
    GlyphEncoding encoding;
    TerminalSize size;
    terminal::SgrStyle style = terminal::SgrStyle::standard;
};

const char* encoding_name(GlyphEncoding encoding) {
    switch (encoding) {
    case GlyphEncoding::utf8: return "UTF-8";
    case GlyphEncoding::cp437: return "CP437";
    case GlyphEncoding::cp437_raw: return "raw CP437";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when an enumerator is added and not named here.
    return "?";
}

// GoogleTest finds this through the namespace of RoundTrip and uses it in failure messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const RoundTrip& p, std::ostream* out) {
    *out << terminal::name_of(p.mode) << " colour, " << encoding_name(p.encoding) << ", " << p.size.columns << "x"
         << p.size.rows << (p.style == terminal::SgrStyle::ansi_bbs ? ", ANSI-BBS" : "");
}

// Test names must be unique within the suite, so every member goes into the name: the last
// instance ends in "_cp437raw_80x25_bbs".
std::string name_of(const ::testing::TestParamInfo<RoundTrip>& info) {
    const auto& p = info.param;
    std::string name = std::string(terminal::name_of(p.mode)) + (p.encoding == GlyphEncoding::utf8 ? "_utf8_" : p.encoding == GlyphEncoding::cp437 ? "_cp437_" : "_cp437raw_") +
                       std::to_string(p.size.columns) + "x" + std::to_string(p.size.rows) +
                       (p.style == terminal::SgrStyle::ansi_bbs ? "_bbs" : "");
    // GoogleTest does not accept a hyphen in a parameter name.
    std::erase(name, '-');
    return name;
}

class TerminalOutputRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Each frame makes one random change to the model, presents it, compares the whole emulator with
// it, and presents it once more. Errors that build up over frames are caught because writer and
// emulator live through all 250.
TEST_P(TerminalOutputRoundTrip, EmulatorShowsTheModelAfterEveryFrame) {
    const auto [mode, encoding, size, style] = GetParam();
    // A fixed seed makes a failure repeatable. The size is not part of it, and no draw depends on
    // the size, so the palette runs at 80x25 and 81x26 go through the same frames with different
    // margins.
    std::mt19937 random(20240 + static_cast<unsigned>(mode) * 7 + static_cast<unsigned>(encoding));
    Display display(mode, encoding, size, style);
    Model model = busy_screen(random);
    bool blink_visible = true;
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    for (int frame = 0; frame < 250; ++frame) {
        switch (pick(0, 7)) {
        case 0:  // scattered cells
            for (int n = pick(1, 120); n > 0; --n)
                put(model, pick(1, 25), pick(1, 80), static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()));
            break;
        case 1:  // a menu label
            // The label has 14 characters, so column 67 is the last start that keeps it on the
            // row: 67 + 14 - 1 = 80.
            put_text(model, pick(1, 25), pick(1, 67), "Reviews  ALT-V", static_cast<std::uint8_t>(pick(0, 255)));
            break;
        case 2:  // a fade step; colour 0 stays black as the magazine keeps it
            set_level(model, pick(0, palette_levels));
            break;
        case 3:  // one DAC entry changed on its own
            model.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(pick(1, 15))])] = {
                static_cast<std::uint8_t>(pick(0, 63)), static_cast<std::uint8_t>(pick(0, 63)), static_cast<std::uint8_t>(pick(0, 63))};
            break;
        case 4: {  // a scroll, with a new row of text and a few other changes
            // Bottom is drawn from above top, so the region has at least two rows.
            const int top = pick(1, 24), bottom = pick(top + 1, 25);
            const bool up = pick(0, 1);
            scroll_model(model, top, bottom, up);
            // In frame 0 nothing has been presented yet, so the writer has no known screen to
            // scroll and must refuse; from then on it must accept. Model and terminal are both
            // shifted before the present() below, which then has just the remaining changes to
            // send.
            ASSERT_EQ(display.scroll(top, bottom, up), frame > 0);
            // The text goes on the row the scroll opens up: the bottom one when moving up, the top
            // one when moving down.
            put_text(model, up ? bottom : top, pick(1, 40), "Greetings to all the crews", static_cast<std::uint8_t>(pick(0, 255)));
            put(model, pick(1, 25), pick(1, 80), '*', static_cast<std::uint8_t>(pick(0, 255)));
            break;
        }
        case 5:
            if (pick(0, 3) == 0)
                model.ice_colours = !model.ice_colours;
            else
                blink_visible = !blink_visible;
            break;
        case 6:
            model.cursor_visible = pick(0, 1);
            model.cursor_row = pick(1, 25);
            model.cursor_column = pick(1, 80);
            break;
        default:
            // Nine times in ten the model stays as it was; otherwise every cell is replaced at
            // once, the opposite extreme for the diff.
            if (pick(0, 9) == 0) model.cells = busy_screen(random).cells;
            break;
        }
        const auto written = display.present(model, blink_visible);
        if (style == terminal::SgrStyle::ansi_bbs) {
            ASSERT_EQ(unknown_to_bbs(written), "") << "frame " << frame;
        }
        // Fatal, because each later frame is drawn on top of this one and would only repeat the
        // same difference.
        ASSERT_EQ(display.difference(model, blink_visible), "") << "frame " << frame;
        ASSERT_EQ(display.emulator.cursor_visible, model.cursor_visible) << "frame " << frame;
        if (model.cursor_visible) {
            const auto cursor = display.emulator.cursor();
            // The model counts from 1 and the emulator from 0. At 132x43 the margins are 9 rows
            // and 26 columns, so the model's cell 1, 1 is expected at 9, 26. A hidden cursor may
            // be anywhere, so its position is not checked.
            EXPECT_EQ(cursor.row, display.top() + model.cursor_row - 1) << "frame " << frame;
            EXPECT_EQ(cursor.col, display.left() + model.cursor_column - 1) << "frame " << frame;
        }
        ASSERT_EQ(display.present(model, blink_visible), "") << "an unchanged frame wrote something, frame " << frame;
    }
}

// 132x43 leaves margins on all four sides. 81x26 leaves one spare column and row, which halve to
// 0, so the margin is only at the right and the bottom.
INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalOutputRoundTrip,
    ::testing::Values(RoundTrip{ColourMode::palette, GlyphEncoding::utf8, {80, 25}},
                      RoundTrip{ColourMode::truecolor, GlyphEncoding::utf8, {80, 25}},
                      RoundTrip{ColourMode::xterm256, GlyphEncoding::utf8, {80, 25}},
                      RoundTrip{ColourMode::ansi16, GlyphEncoding::utf8, {80, 25}},
                      RoundTrip{ColourMode::ansi16, GlyphEncoding::cp437, {80, 25}},
                      RoundTrip{ColourMode::palette, GlyphEncoding::cp437, {80, 25}},
                      RoundTrip{ColourMode::truecolor, GlyphEncoding::utf8, {132, 43}},
                      RoundTrip{ColourMode::palette, GlyphEncoding::utf8, {81, 26}},
                      RoundTrip{ColourMode::ansi16, GlyphEncoding::cp437_raw, {80, 25}, terminal::SgrStyle::ansi_bbs}),
    name_of);

class TerminalOutputTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts from the same sequence
    // whatever ran before it.
    std::mt19937 random{7};
};

TEST_F(TerminalOutputTest, ScrollSendsOnlyTheNewRow) {
    for (const auto size : {TerminalSize{80, 25}, TerminalSize{100, 31}}) {
        Display display(ColourMode::truecolor, GlyphEncoding::utf8, size);
        Model model = busy_screen(random);
        display.present(model);
        for (const bool up : {true, false}) {
            // The order is shift the model, scroll the terminal, write the new row, present. The
            // damage of the scroll itself is cleared in present(), so what remains is what the
            // diff redrew.
            scroll_model(model, 6, 23, up);
            ASSERT_TRUE(display.scroll(6, 23, up));
            const int new_row = up ? 23 : 6;
            put_text(model, new_row, 3, "A new line of the article", 0x07);
            display.present(model);
            EXPECT_EQ(display.difference(model), "");
            // The set must match exactly, so one moved row sent again fails the test. Scrolling up
            // at 100x31 gives 3 + 23 - 1 = 25.
            EXPECT_EQ(display.emulator.damaged_rows, std::set<int>{display.top() + new_row - 1}) << size.columns;
        }
    }
}

TEST_F(TerminalOutputTest, WideArtShowsOnTheColumnsTheTerminalHas) {
    // The viewer's screen of 132 columns, each showing its column's last
    // digit: on terminals of 132, 100 and 200 columns it fills as many as it
    // can, centred where there is room, and the magazine's 80 columns come
    // back centred after it.
    Model wide;
    wide.dac = standard_dac();
    wide.cursor_visible = false;
    wide.columns = 132;
    // The first 80 columns live in cells and the 52 beyond them here. The space must exist before
    // cell_at() is used to write to those columns.
    wide.wider_cells.assign(static_cast<std::size_t>(cell_bytes * screen_rows * (132 - screen_columns)), 0);
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < 132; ++column) {
            // cell_at() counts rows and columns from 0, unlike put() and put_text(), which count
            // from 1.
            auto* cell = cell_at(wide, row, column);
            cell[0] = static_cast<std::uint8_t>('0' + column % 10);
            cell[1] = 0x07;
        }
    const struct {
        TerminalSize size;
        int shown, left;  // how many columns show, from which terminal column
    } cases[] = {{{132, 25}, 132, 0}, {{100, 30}, 100, 0}, {{200, 25}, 132, 34}, {{80, 25}, 80, 0}};
    // With 200 columns the spare 68 are halved, so the art starts at column 34. With 100 it starts
    // at column 0 and loses its right-hand 32.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.columns);
        Display display(ColourMode::truecolor, GlyphEncoding::utf8, c.size);
        display.present(wide);
        std::string digits;
        for (int column = 0; column < c.shown; ++column) digits += static_cast<char>('0' + column % 10);
        for (const int row : {0, 12, 24}) {
            const std::string line = display.emulator.row_text(display.top() + row);
            EXPECT_EQ(line.substr(static_cast<std::size_t>(c.left), static_cast<std::size_t>(c.shown)), digits) << row;
            // The first digit is a 0, not a blank, so this also shows that nothing was drawn left
            // of the art.
            EXPECT_EQ(line.find_first_not_of(' '), static_cast<std::size_t>(c.left)) << row;
        }
        Model narrow = busy_screen(random);
        // Drawn over the wide screen on the same display. The comparison wants empty margins, so
        // digits left beside the centred 80 columns would be found.
        display.present(narrow);
        EXPECT_EQ(display.difference(narrow), "");
    }
}

TEST_F(TerminalOutputTest, ChangedLabelRedrawsOnlyItsRow) {
    Display display(ColourMode::palette, GlyphEncoding::utf8, {80, 25});
    Model model = busy_screen(random);
    display.present(model);
    put_text(model, 12, 33, " Gallery      ", 0x1F);
    display.present(model);
    EXPECT_EQ(display.difference(model), "");
    // Model row 12 is terminal row 11, as 80x25 has no margin.
    EXPECT_EQ(display.emulator.damaged_rows, std::set<int>{11});
}

TEST_F(TerminalOutputTest, PaletteModeFadesByReprogrammingEntriesNotCells) {
    Display display(ColourMode::palette, GlyphEncoding::utf8, {80, 25});
    // The 15 writes expected per step rest on this: if two neighbouring levels were shown as one,
    // the step between them would write nothing.
    display.writer.set_fade_levels(palette_levels - 1);  // a link that carries every level
    Model model = busy_screen(random);
    display.present(model);
    for (int level = palette_levels; level >= 0; --level) {
        set_level(model, level);
        // The emulator's counter runs on from frame to frame, so each step is measured as a
        // difference. The first step sets the level the screen already has and must write nothing.
        const int writes_before = display.emulator.palette_writes;
        display.present(model);
        EXPECT_TRUE(display.emulator.damaged_rows.empty()) << level;
        // Black (entry 0) stays as it is; the other fifteen change.
        EXPECT_EQ(display.emulator.palette_writes - writes_before, level == palette_levels ? 0 : 15) << level;
        ASSERT_EQ(display.difference(model), "") << level;
    }
}

// Without a palette to recolour, a fade is shown at fewer levels, but it is
// still seen to dim: some frame between full brightness and black shows the
// screen in colours of neither. In 16-colour mode that is the nearest of the
// 16 at the level; the black end is one erase of the screen.
TEST_F(TerminalOutputTest, FadesDimVisiblyInEveryMode) {
    for (const auto mode : {ColourMode::palette, ColourMode::truecolor, ColourMode::xterm256, ColourMode::ansi16}) {
        SCOPED_TRACE(terminal::name_of(mode));
        Display display(mode, GlyphEncoding::utf8, {80, 25});
        Model model = busy_screen(random);
        // Odd offsets are the attribute bytes. With bit 7 cleared, the phase of the blink cannot
        // be behind any change in the looks.
        for (std::size_t i = 1; i < model.cells.size(); i += 2) model.cells[i] &= 0x7F;  // no blinking
        display.present(model);
        // Collects what a viewer would see. A glyph in its own background colour counts as blank,
        // so characters still standing on a faded-out screen do not matter.
        auto looks = [&] {
            std::vector<testing::CellLook> seen;
            for (int row = 0; row < 25; ++row)
                for (int column = 0; column < 80; ++column) seen.push_back(testing::seen_look(mode, display.emulator, row, column));
            return seen;
        };
        const auto full = looks();
        int dimmed_frames = 0;
        bool was_black = false;
        for (int level = palette_levels; level >= 0; --level) {
            set_level(model, level);
            const auto out = display.present(model);
            ASSERT_EQ(display.difference(model), "") << level;
            const auto seen = looks();
            // Tests for one uniform blank look; that the colour is the right one is left to
            // difference() above.
            const bool black = std::all_of(seen.begin(), seen.end(), [&](const testing::CellLook& look) { return look == seen.front() && look.blank; });
            if (seen != full && !black) ++dimmed_frames;
            // Only the first black frame has to carry the erase, as coarse modes can reach black
            // before level 0 and then have nothing more to send. Palette mode is exempt: it gets
            // there by reprogramming entries.
            if (black && !was_black && mode != ColourMode::palette) {
                EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "black is one erase, level " << level;
            }
            was_black = black;
        }
        EXPECT_TRUE(was_black);
        EXPECT_GT(dimmed_frames, 0);
    }
}

TEST_F(TerminalOutputTest, BlinkingCellsHideAndShowWithThePhase) {
    Display display(ColourMode::ansi16, GlyphEncoding::utf8, {80, 25});
    Model model;
    model.dac = standard_dac();
    put_text(model, 5, 10, "NEW!", 0x8E);  // blinking yellow on black
    put_text(model, 5, 20, "old", 0x0E);
    display.present(model, true);
    EXPECT_EQ(display.emulator.row_text(4).substr(9, 14), "NEW!      old ");
    // The writer does the blinking itself: in the off phase it draws the four cells with bit 7 set
    // as blanks and leaves "old" alone.
    display.present(model, false);
    EXPECT_EQ(display.difference(model, false), "");
    EXPECT_EQ(display.emulator.row_text(4).substr(9, 14), "          old ");
    EXPECT_EQ(display.emulator.damaged_rows, std::set<int>{4});
}

TEST_F(TerminalOutputTest, IceColoursShowBrightBackgroundsInEveryModeAndNothingBlinks) {
    for (const auto mode : {ColourMode::palette, ColourMode::truecolor, ColourMode::xterm256, ColourMode::ansi16}) {
        SCOPED_TRACE(terminal::name_of(mode));
        Display display(mode, GlyphEncoding::utf8, {80, 25});
        Model model;
        model.dac = standard_dac();
        model.ice_colours = true;
        // 0xCE has 12 in its upper half. With iCE colours that is background 12; without them bit
        // 7 means blinking and the background is 12 - 8 = 4.
        put_text(model, 5, 10, "ICE", 0xCE);  // yellow on light red
        display.present(model, false);         // the blink's off phase: still shown
        EXPECT_EQ(display.difference(model, false), "");
        EXPECT_EQ(display.emulator.row_text(4).substr(9, 3), "ICE");
        const auto cell = display.emulator.cell(4, 9);
        EXPECT_EQ(testing::seen_colour(mode, display.emulator, cell.bg), testing::expected_colour(mode, model.dac, 12));
        // The same cells without iCE: dark red, and blinking.
        model.ice_colours = false;
        // No cell has changed since the last frame, only the flag, and the writer must still
        // redraw. In the off phase the text now disappears.
        display.present(model, false);
        EXPECT_EQ(display.emulator.row_text(4).substr(9, 3), "   ");
        EXPECT_EQ(testing::seen_colour(mode, display.emulator, display.emulator.cell(4, 9).bg),
                  testing::expected_colour(mode, model.dac, 4));
    }
}

TEST_F(TerminalOutputTest, ExactColoursWhereTheModeHasThemTheNearestTextColourElsewhere) {
    const struct {
        ColourMode mode;
        bool exact;
    } cases[] = {{ColourMode::truecolor, true}, {ColourMode::xterm256, true}, {ColourMode::ansi16, false}, {ColourMode::palette, false}};
    const terminal::Rgb orange{0xFF, 0x80, 0x00};
    for (const auto& c : cases) {
        SCOPED_TRACE(terminal::name_of(c.mode));
        Display display(c.mode, GlyphEncoding::utf8, {80, 25});
        Model model;
        model.dac = standard_dac();
        put_text(model, 3, 4, "X", 0x0C);  // light red: the nearest text colour
        // Two entries per cell, the foreground first; 0 means the cell has no exact colour and its
        // attribute decides.
        model.exact_colours.assign(2 * screen_rows * screen_columns, 0);
        // Row 3, column 4 counted from 0 is 2 and 3, so the entry is 2 * (2 * 80 + 3) = 326. The
        // marker tells a set entry, black included, from an empty one.
        model.exact_colours[static_cast<std::size_t>(2 * (2 * screen_columns + 3))] = exact_colour_marker | testing::packed(orange);
        display.present(model);
        const auto fg = testing::seen_colour(c.mode, display.emulator, display.emulator.cell(2, 3).fg);
        // In xterm256 the orange 255, 128, 0 lies nearest to cube steps 5, 2, 0, which is 16 + 180
        // + 12 = 208. The modes with 16 colours fall back to the attribute's light red, colour 12.
        const std::uint32_t wanted = !c.exact ? testing::expected_colour(c.mode, model.dac, 12)
                                     : c.mode == ColourMode::truecolor ? testing::packed(orange)
                                                                       : static_cast<std::uint32_t>(terminal::nearest_xterm256(orange));
        EXPECT_EQ(fg, wanted);
        // The exact colour changing alone repaints the cell.
        model.exact_colours[static_cast<std::size_t>(2 * (2 * screen_columns + 3))] = 0;
        display.present(model);
        EXPECT_EQ(testing::seen_colour(c.mode, display.emulator, display.emulator.cell(2, 3).fg),
                  testing::expected_colour(c.mode, model.dac, 12));
    }
}

TEST_F(TerminalOutputTest, TooSmallTerminalShowsMessageUntilEnlarged) {
    Display display(ColourMode::truecolor, GlyphEncoding::utf8, {60, 20});
    Model model = busy_screen(random);
    display.present(model);
    // The message has 79 characters and the terminal 60 columns, so it has to wrap; text() joins
    // the rows again.
    EXPECT_EQ(display.text(), "Prism needs a terminal of at least 80x25; this one is 60x20. Please enlarge it.");
    EXPECT_EQ(display.present(model), "");
    std::string ignored;
    // The rows on the terminal are the message and not the model's, so there is nothing a scroll
    // could reuse.
    EXPECT_FALSE(display.writer.scroll(1, 25, true, ignored));

    // Writer and emulator have to learn the new size together. The next present() must then
    // replace the message with the full screen, centred with margins of 5 columns and 2 rows.
    display.size = {90, 30};
    display.emulator.resize(display.size);
    display.present(model);
    EXPECT_EQ(display.difference(model), "");
}

// Every move the writer makes lands where it was meant to, and the common
// ones take the bytes they should.
TEST(CursorMotion, MovesLandOnTheTargetCell) {
    Emulator emulator({100, 40}, false);
    std::mt19937 random(3);
    for (int n = 0; n < 2000; ++n) {
        const terminal::CursorPosition from{static_cast<int>(random() % 40) + 1, static_cast<int>(random() % 100) + 1};
        const terminal::CursorPosition to{static_cast<int>(random() % 40) + 1, static_cast<int>(random() % 100) + 1};
        // With no known position the move has to be absolute, which puts the cursor on the start
        // cell; the second move, which may be relative, is the one under test.
        emulator.feed(terminal::cursor_move(std::nullopt, from, 40));
        emulator.feed(terminal::cursor_move(from, to, 40));
        const auto at = emulator.cursor();
        ASSERT_EQ(at.row + 1, to.row) << from.row << "," << from.column << " -> " << to.row << "," << to.column;
        ASSERT_EQ(at.col + 1, to.column) << from.row << "," << from.column << " -> " << to.row << "," << to.column;
    }
}

TEST(CursorMotion, CommonMovesAreShort) {
    using terminal::CursorPosition;
    // The shortest form depends on both ends. From row 22 to row 9, going to the row by number
    // takes 4 bytes, while moving up by 13 would take 5. From the end of a row to the start of the
    // next, two control characters do.
    const struct {
        CursorPosition from, to;
        std::string_view bytes;
    } cases[] = {
        {{5, 10}, {5, 10}, ""},          {{5, 80}, {6, 1}, "\r\n"},     {{5, 10}, {5, 12}, "\x1b[2C"},
        {{5, 10}, {5, 9}, "\b"},         {{5, 10}, {1, 1}, "\x1b[H"},    {{5, 10}, {4, 10}, "\x1b[A"},
        {{22, 7}, {9, 7}, "\x1b[9d"},   {{3, 70}, {20, 5}, "\x1b[20;5H"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal::cursor_move(c.from, c.to, 25), c.bytes) << c.from.row << "," << c.from.column << " -> " << c.to.row << "," << c.to.column;
    EXPECT_EQ(terminal::cursor_move(std::nullopt, {1, 1}, 25), "\x1b[H");
    // Never a line feed on the bottom row: it would scroll.
    EXPECT_EQ(terminal::cursor_move(CursorPosition{25, 3}, {26, 3}, 25), "\x1b[B");
}

}  // namespace
}  // namespace prism
