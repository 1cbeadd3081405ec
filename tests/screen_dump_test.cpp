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
    EXPECT_EQ(screen_as_ansi(model, 2, true), "\x1b[0;91;44mA\x1b[0;32;40m\xE2\x96\x88\x1b[0m\n\x1b[0;30;41m \x1b[0m\n");
    EXPECT_EQ(screen_as_ansi(model, 1, false), "\x1b[0;91;44mA\x1b[0;32;40m\xDB\x1b[0m\n");
}

}  // namespace
}  // namespace prism
