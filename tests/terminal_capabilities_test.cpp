// What the terminal backend reads from the environment, and the colour and
// glyph conversions at its edge.
#include <gtest/gtest.h>

#include <tuple>

#include "console/cp437.hpp"
#include "console/printable_text.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "screen/palette.hpp"

namespace prism {
namespace {

using terminal::ColourMode;
using terminal::Environment;
using terminal::Rgb;

// The variables are ranked: lc_all decides if it is not empty, then lc_ctype, then lang. An empty
// string counts as unset and passes the decision on, so "", "C.UTF-8", "C" is UTF-8 although lang
// alone would say no. With all of them empty the answer is no.
TEST(TerminalEnvironment, LocaleInForceDecidesUtf8) {
    const struct {
        // Filled by position, so these rows depend on the order of Environment's members.
        Environment environment;
        bool utf8;
    } cases[] = {
        {{"", "", "en_GB.UTF-8", "", ""}, true},
        {{"", "", "de_DE.utf8", "", ""}, true},
        {{"", "C.UTF-8", "C", "", ""}, true},
        {{"C", "", "en_GB.UTF-8", "", ""}, false},  // LC_ALL wins
        {{"", "", "C", "", ""}, false},
        {{"", "", "", "", ""}, false},
        {{"", "", "en_US.ISO-8859-1", "", ""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal::locale_is_utf8(c.environment), c.utf8)
            << c.environment.lc_all << "/" << c.environment.lc_ctype << "/" << c.environment.lang;
}

// COLORTERM outranks TERM, but only with a value that names 24-bit colour: "24bit" lifts a plain
// xterm to truecolor, while "yes" is passed over and the 256color in TERM decides. Whatever
// neither variable settles falls back to the 16 colours.
TEST(TerminalEnvironment, ColourVariablesDecideTheMode) {
    const struct {
        std::string colorterm, term;
        ColourMode mode;
    } cases[] = {
        {"truecolor", "xterm-256color", ColourMode::truecolor}, {"24bit", "xterm", ColourMode::truecolor},
        {"", "xterm-256color", ColourMode::xterm256},            {"yes", "screen-256color", ColourMode::xterm256},
        {"", "xterm", ColourMode::ansi16},                       {"", "linux", ColourMode::ansi16},
        {"", "", ColourMode::ansi16},
    };
    for (const auto& c : cases) {
        Environment environment;
        environment.colorterm = c.colorterm;
        environment.term = c.term;
        EXPECT_EQ(terminal::colour_mode_of(environment), c.mode) << c.colorterm << " " << c.term;
    }
}

// The DAC at the magazine's full level is exactly the VGA text palette.
TEST(TerminalColour, FullLevelDacIsTheVgaTextPalette) {
    // The DAC counts in 0..63, and 42 * 255 / 63 = 170, 21 * 255 / 63 = 85. Colour 6 is brown
    // because its green is half its red; equal parts would give a dark yellow.
    constexpr std::array<Rgb, 16> vga = {{
        {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
        {170, 85, 0},   {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
        {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
    }};
    const auto dac = standard_dac();
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(terminal::rgb_of_colour(dac, colour), vga[static_cast<std::size_t>(colour)]) << colour;
}

TEST(TerminalColour, VgaColoursTakeTheirAnsiNamesakes) {
    // blue, green, cyan, red, magenta, brown/yellow, grey: ANSI 4 2 6 1 5 3 7
    const int ansi[] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // VGA keeps blue in bit 0 and red in bit 2, ANSI the other way round, so the mapping swaps
    // those two bits and leaves green and brightness alone: 9 (1001) becomes 12 (1100).
    for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(terminal::ansi_index_of_colour(colour), ansi[colour]) << colour;
}

// A cube index is 16 + 36r + 6g + b with steps at 0, 95, 135, 175, 215 and 255; the greys from 232
// are 8 + 10n. So 170, 85, 0 rounds to steps 3, 1, 0 and gives 16 + 108 + 6 = 130, and grey 128 is
// 232 + 12 = 244. Black and white are expected from the cube, not from the first 16 entries, which
// users often recolour.
TEST(TerminalColour, NearestXtermColourOfCubeAndGreys) {
    const std::pair<Rgb, int> cases[] = {
        {{0, 0, 0}, 16},       {{255, 255, 255}, 231}, {{0, 0, 255}, 21},  {{95, 135, 175}, 67},
        {{128, 128, 128}, 244}, {{8, 8, 8}, 232},      {{170, 0, 0}, 124}, {{170, 85, 0}, 130},
    };
    for (const auto& [rgb, index] : cases)
        EXPECT_EQ(terminal::nearest_xterm256(rgb), index) << int{rgb.red} << "," << int{rgb.green} << "," << int{rgb.blue};
}

TEST(TerminalGlyphs, EveryByteDrawsAsOneGlyphAndNeverAsAControlCode) {
    // The counter is an int because a uint8_t would wrap at 255 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        std::string utf8;
        append_utf8(utf8, (b == 0 || b == 255) ? U' ' : cp437_to_unicode[byte]);
        EXPECT_EQ(terminal::glyph_bytes(terminal::GlyphEncoding::utf8, byte), utf8) << b;
        // One byte each, never a C0 control or DEL; never a C1 control but
        // where the terminal is known to show CP437.
        for (const auto encoding : {terminal::GlyphEncoding::cp437, terminal::GlyphEncoding::cp437_raw}) {
            const bool c1_shown = encoding == terminal::GlyphEncoding::cp437_raw;
            const auto raw = terminal::glyph_bytes(encoding, byte);
            // Fatal on failure, since the next line reads raw[0].
            ASSERT_EQ(raw.size(), 1u) << b;
            // Where char is signed, bytes from 0x80 up would be negative and fail the comparison
            // with a space.
            const auto shown = static_cast<std::uint8_t>(raw[0]);
            EXPECT_TRUE(shown >= ' ' && shown != 127) << b;
            const bool c1 = b >= 0x80 && b < 0xA0;
            if (c1 && !c1_shown) {
                EXPECT_LT(shown, 0x80) << b;
            } else if (b >= ' ' && b < 255 && b != 127) {
                EXPECT_EQ(shown, byte) << b;
            }
        }
    }
}

// Messages that quote a file name cannot carry a control code out.
TEST(TerminalGlyphs, MessagesArePrintableText) {
    // Each row is the text, whether the terminal takes UTF-8, and the result. In UTF-8 a malformed
    // or cut-off sequence becomes one question mark, as does a well-formed C1 control (c2 9b); tab
    // and newline stay. Without UTF-8 each byte is judged alone, so c3 9b keeps its first byte and
    // loses its second. The literals are split before "2J" because a hex escape would swallow the
    // 2.
    const std::tuple<std::string_view, bool, std::string_view> cases[] = {
        {"cannot find prism.dat in /home/\x1b]0;owned\x07/x\n", true, "cannot find prism.dat in /home/?]0;owned?/x\n"},
        {"caf\xc3\xa9 \xe2\x96\x91 \xc2\x9b" "2J \x9b" "2J \xc3 \x7f\t", true, "caf\xc3\xa9 \xe2\x96\x91 ?2J ?2J ? ?\t"},
        {"\xe2\x96", true, "?"},
        {"caf\xe9 \x9b" "2J \xc3\x9b \x1b[", false, "caf\xe9 ?2J \xc3? ?["},
    };
    for (const auto& [text, utf8, printable] : cases) EXPECT_EQ(printable_text(text, utf8), printable) << text;
}

}  // namespace
}  // namespace prism
