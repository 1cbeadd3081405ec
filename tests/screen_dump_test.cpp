// The end credits left on the terminal: rows as SGR colours and glyphs.
#include <gtest/gtest.h>

#include "console/terminal/screen_dump.hpp"
#include "model_cells.hpp"

namespace prism {
namespace {

TEST(ScreenDump, WritesColoursInAnsiOrderGlyphsAndNoTrailingBlanks) {
    Model model;
    testing::put(model, 1, 1, 'A', 0x1C);  // light red on blue
    testing::put(model, 1, 2, 0xDB, 0x82);  // blinking green: the blink is left out
    testing::put(model, 2, 1, ' ', 0x40);   // a red blank is written, a black one is not
    using terminal::GlyphEncoding;
    EXPECT_EQ(screen_as_ansi(model, 2, GlyphEncoding::utf8),
              "\x1b[0;91;44mA\x1b[0;32;40m\xE2\x96\x88\x1b[0m\n\x1b[0;30;41m \x1b[0m\n");
    EXPECT_EQ(screen_as_ansi(model, 1, GlyphEncoding::cp437), "\x1b[0;91;44mA\x1b[0;32;40m\xDB\x1b[0m\n");
    // A BBS caller's terminal: bright as bold, and CR LF on a raw line.
    EXPECT_EQ(screen_as_ansi(model, 2, GlyphEncoding::cp437_raw, terminal::SgrStyle::ansi_bbs, "\r\n"),
              "\x1b[0;1;31;44mA\x1b[0;32;40m\xDB\x1b[0m\r\n\x1b[0;30;41m \x1b[0m\r\n");
}

// The credits are drawn as the screen was: no byte of them is a control
// code to the terminal (← is ESC in CP437, ¢ is CSI in ISO 8859), unless the
// terminal shows CP437 as such.
TEST(ScreenDump, GlyphsThatAreControlCodesGoOutAsStandIns) {
    Model model;
    const std::uint8_t glyphs[] = {0x1B, 0x9B, 0x9D, 0x90, 0x0D};
    for (std::size_t i = 0; i < std::size(glyphs); ++i) testing::put(model, 1, static_cast<int>(i) + 1, glyphs[i], 0x07);
    using terminal::GlyphEncoding;
    const auto line = [](std::string_view glyphs_out) { return "\x1b[0;37;40m" + std::string(glyphs_out) + "\x1b[0m\n"; };
    EXPECT_EQ(screen_as_ansi(model, 1, GlyphEncoding::cp437), line("<cYEd"));
    EXPECT_EQ(screen_as_ansi(model, 1, GlyphEncoding::cp437_raw), line("<\x9b\x9d\x90" "d"));
    EXPECT_EQ(screen_as_ansi(model, 1, GlyphEncoding::utf8), line("\u2190\u00a2\u00a5\u00c9\u266a"));
}

}  // namespace
}  // namespace prism
