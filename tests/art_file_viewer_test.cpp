// prism FILE...: small synthetic files shown in the viewer on the headless
// console, with the rows where the reference renderer puts them, iCE
// colours in the model, the keys, the record box and files that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/keys.hpp"
#include "data_file_fixture.hpp"
#include "sauce_record.hpp"
#include "screen_fixture.hpp"
#include "viewer/art_file_viewer.hpp"

namespace prism {
namespace {

using testing::keys;
using testing::sauce;
using testing::Script;
using testing::times;
using testing::operator+;

class ArtFileViewer : public testing::ScreenTest {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Views the files with the script; true when the viewer returned by
    // itself, false when it was still waiting for a key at the script's end.
    bool view(const std::vector<std::filesystem::path>& paths, const Script& script) {
        std::vector<ArtFile> files;
        for (const auto& path : paths) files.push_back(load_art_file(path));
        for (const auto& key : script) headless.push_key(key);
        try {
            view_art_files(files);
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }

    // Row text with the trailing blanks cut.
    static std::string shown(int row) {
        std::string text = row_text(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // A piece of `rows` rows, each saying its number: "row 0", "row 1"...
    static std::string numbered_rows(int rows) {
        std::string art;
        for (int r = 0; r < rows; ++r) art += "row " + std::to_string(r) + "\r\n";
        return art;
    }

    // One row of a .bin: the text in light grey, then spaces.
    static std::string bin_row(std::string_view text) {
        std::string row;
        for (int column = 0; column < screen_columns; ++column) {
            row += column < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(column)] : ' ';
            row += '\x07';
        }
        return row;
    }

    testing::TemporaryFolder folder;
};

TEST_F(ArtFileViewer, RowsStartAtTheTopLeftAsTheReferenceRendererLaysThemOut) {
    const std::string full(80, 'A');
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;  // screen rows 1, 2, ...
    } cases[] = {
        {"a full row then CR LF leaves an empty row", "wrap.ans", full + "\r\nB\r\n", {full, "", "B"}},
        {"a tab moves 8 columns on", "tab.ans", "a\tb\r\n", {"a        b"}},
        {"a .bin is 160 bytes a row", "raw.bin", bin_row("Hi") + bin_row("x"),
         {"Hi", "x"}},
        {"a screen sits where it says", "box.scr", "at 3 5\nlegend\n  A 15 1\nglyphs\n+--+\ncolours\nAAAA\n",
         {"", "", "    +--+"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_platform(headless);
        EXPECT_FALSE(view({write(c.name, c.bytes)}, {}));
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(shown(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
        EXPECT_EQ(shown(static_cast<int>(c.rows.size()) + 1), "");
    }
}

TEST_F(ArtFileViewer, IceColoursComeFromTheRecordOrTheFileAndReachTheModel) {
    const std::string cell = "\x1b[5;41mX";  // bit 7 set, on red
    const struct {
        const char* what;
        std::string bytes;
        bool ice;
    } cases[] = {
        {"blinking without a word of iCE", cell, false},
        {"the record's non-blink flag", cell + sauce(80, 1), true},
        {"ESC[?33h in the file", "\x1b[?33h" + cell, true},
        {"ESC[?33l turns it off again", "\x1b[?33h\x1b[?33l" + cell, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_platform(headless);
        view({write("ice.ans", c.bytes)}, {});
        EXPECT_EQ(char_at(1, 1), 'X');
        EXPECT_EQ(attr_at(1, 1), 0xC7);
        EXPECT_EQ(headless.last_presented.ice_colours, c.ice);
        EXPECT_EQ(model_blinks(headless.last_presented), !c.ice);
    }
    // Each file brings its own setting.
    attach_platform(headless);
    view({write("on.ans", cell + sauce(80, 1)), write("off.ans", cell)}, keys({key::enter}));
    EXPECT_FALSE(headless.last_presented.ice_colours);
}

TEST_F(ArtFileViewer, TheReadersKeysMoveThroughTheFile) {
    const auto tall = write("tall.ans", numbered_rows(40));
    const struct {
        const char* what;
        Script script;
        std::string top_row;  // what screen row 1 shows afterwards
    } cases[] = {
        {"it opens at the top", {}, "row 0"},
        {"Down a row", keys({key::down, key::down}), "row 2"},
        {"Up stops at the top", keys({key::up, key::down, key::up, key::up}), "row 0"},
        {"PgDn a screen, no further than the last", keys({key::page_down}), "row 15"},
        {"PgUp back", keys({key::end, key::page_up}), "row 0"},
        {"End shows the last 25 rows", keys({key::end}), "row 15"},
        {"Down past the end does nothing", keys({key::end}) + times(3, key::down), "row 15"},
        {"Home", keys({key::end, key::home}), "row 0"},
        {"other keys do nothing", keys({"x", key::left}), "row 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_platform(headless);
        EXPECT_FALSE(view({tall}, c.script));
        EXPECT_EQ(shown(1), c.top_row);
    }
    attach_platform(headless);
    view({tall}, keys({key::end}));
    EXPECT_EQ(shown(25), "row 39");
}

TEST_F(ArtFileViewer, EnterOrSpaceGoesOnEscLeavesAndTheLastFileEndsIt) {
    const auto first = write("first.ans", "one"), second = write("second.ans", "two");
    const struct {
        const char* what;
        Script script;
        bool returned;
        std::string shown;
    } cases[] = {
        {"Enter shows the next file", keys({key::enter}), false, "two"},
        {"Space does the same", keys({key::space}), false, "two"},
        {"past the last file the viewer ends", keys({key::enter, key::space}), true, "two"},
        {"Esc ends it at once", keys({key::escape}), true, "one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_platform(headless);
        EXPECT_EQ(view({first, second}, c.script), c.returned);
        EXPECT_EQ(shown(1), c.shown);
    }
}

TEST_F(ArtFileViewer, F1OrTabShowsTheRecordUntilAKey) {
    const auto path = write("rec.ans", numbered_rows(30) + sauce(80, 1, 1, 1, {"drawn for the viewer"}));
    for (const auto key : {key::f1, key::tab}) {
        attach_platform(headless);
        EXPECT_FALSE(view({path}, keys({key})));
        std::string screen;
        for (int row = 1; row <= screen_rows; ++row) screen += row_text(row) + "\n";
        for (const char* text : {"rec.ans", "Test piece", "rw", "orb", "1995-01-01", "drawn for the viewer", "iCE colours",
                                 "File 1 of 1: ANSI, 80 x 30 rows", "Esc: leave"})
            EXPECT_NE(screen.find(text), std::string::npos) << text << " in\n" << screen;
    }
    // A key puts the art back as it was.
    attach_platform(headless);
    EXPECT_FALSE(view({path}, keys({key::down, key::f1, "x"})));
    for (int row = 1; row <= screen_rows; ++row) EXPECT_EQ(shown(row), "row " + std::to_string(row)) << row;

    attach_platform(headless);
    view({write("bare.ans", "A")}, keys({key::f1}));
    std::string screen;
    for (int row = 1; row <= screen_rows; ++row) screen += row_text(row);
    EXPECT_NE(screen.find("No SAUCE record in this file."), std::string::npos);
}

TEST_F(ArtFileViewer, WideArtPansAndSaysItsWidth) {
    // 200 columns: each cell shows its column's last digit, row 1 of 2.
    std::string row;
    for (int c = 0; c < 200; ++c) row += static_cast<char>('0' + c % 10);
    const auto path = write("wide.ans", row + row + sauce(200));
    const struct {
        const char* what;
        Script script;
        char first;  // the character in column 1
    } cases[] = {
        {"from the left edge", {}, '0'},
        {"Right a column", keys({key::right}), '1'},
        {"Left at the edge does nothing", keys({key::left}), '0'},
        {"Ctrl-Right a screen", keys({key::ctrl_right}), '0'},
        {"no further than the right edge", keys({key::ctrl_right, key::ctrl_right, key::right}), '0'},
        {"Ctrl-Left back", keys({key::ctrl_right, key::right, key::right, key::ctrl_left}), '2'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_platform(headless);
        EXPECT_FALSE(view({path}, c.script));
        EXPECT_EQ(row_text(1)[0], c.first);
    }
    // At the right edge the last column shows column 200's digit.
    attach_platform(headless);
    view({path}, keys({key::ctrl_right, key::ctrl_right}));
    EXPECT_EQ(row_text(1)[79], '9');
    attach_platform(headless);
    view({path}, keys({key::f1}));
    std::string screen;
    for (int r = 1; r <= screen_rows; ++r) screen += row_text(r);
    EXPECT_NE(screen.find("ANSI, 200 x 2 rows"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Left/Right pan"), std::string::npos) << screen;
}

TEST_F(ArtFileViewer, WideArtFillsTheWidthTheBackendHasAndStillPans) {
    // 160 columns by 30 rows, the cell at row r, column c showing the last
    // digit of r + c, on backends of 80, 132, 160 and 200 columns: the screen
    // is as wide as the art or the backend, whichever is narrower, and pans
    // over the rest.
    std::string art;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 160; ++c) art += static_cast<char>('0' + (r + c) % 10);
    const auto path = write("wide160.ans", art + sauce(160));
    const struct {
        int backend_columns;
        Script script;
        int columns;    // the screen's width
        int left, top;  // the art's column and row in its top left corner
    } cases[] = {
        {80, {}, 80, 0, 0},
        {80, keys({key::ctrl_right}), 80, 80, 0},
        {132, {}, 132, 0, 0},
        {132, keys({key::right}), 132, 1, 0},
        {132, keys({key::ctrl_right}), 132, 28, 0},  // a screen on: as far as the right edge
        {160, {}, 160, 0, 0},
        {160, keys({key::right, key::ctrl_right}), 160, 0, 0},  // nothing to pan
        {200, {}, 160, 0, 0},
        {132, keys({key::down}), 132, 0, 1},  // a row on: scrolled, the wide columns with it
        {132, keys({key::right, key::down, key::down}), 132, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.backend_columns) + " columns, left " + std::to_string(c.left) + ", top " + std::to_string(c.top));
        headless.columns = c.backend_columns;
        attach_platform(headless);
        EXPECT_FALSE(view({path}, c.script));
        const Model& shown = headless.last_presented;
        ASSERT_EQ(shown.columns, c.columns);
        ASSERT_EQ(shown.wider_cells.size(), static_cast<std::size_t>(cell_bytes * screen_rows * (c.columns - screen_columns)));
        for (int row = 0; row < screen_rows; ++row)
            for (const int column : {0, screen_columns - 1, screen_columns, c.columns - 1}) {
                if (column >= c.columns) continue;
                ASSERT_EQ(cell_at(shown, row, column)[0], '0' + (c.top + row + c.left + column) % 10) << row << "," << column;
            }
    }
    // F1's box is in the middle of the wide screen, the art around it.
    headless.columns = 160;
    attach_platform(headless);
    EXPECT_FALSE(view({path}, keys({key::f1})));
    int corner_row = -1;
    for (int row = 0; row < screen_rows && corner_row < 0; ++row)
        if (cell_at(headless.last_presented, row, 46)[0] == 0xC9) corner_row = row;
    ASSERT_GE(corner_row, 0);
    EXPECT_EQ(cell_at(headless.last_presented, corner_row, 46 + 67)[0], 0xBB);
    EXPECT_EQ(cell_at(headless.last_presented, corner_row, 6)[0], '0' + (corner_row + 6) % 10);
    // The next file, and the magazine after it, have the 80 columns again.
    headless.columns = 200;
    attach_platform(headless);
    view({path, write("narrow.ans", "A")}, keys({key::enter}));
    EXPECT_EQ(headless.last_presented.columns, screen_columns);
    EXPECT_TRUE(headless.last_presented.wider_cells.empty());
    headless.columns = screen_columns;
}

TEST_F(ArtFileViewer, TheCardsCellIsAskedForOnlyWhileTheArtIsShown) {
    // SAUCE flags: letter spacing in bits 1-2 (2: 9 pixels), aspect ratio in
    // bits 3-4 (1: the card's tall pixels).
    const struct {
        std::uint8_t flags;
        bool nine_pixels, tall;
    } cases[] = {{0x00, false, false}, {0x02, false, false}, {0x04, true, false}, {0x08, false, true},
                 {0x0C, true, true}, {0x10, false, false}, {0x05, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.flags});
        attach_platform(headless);
        EXPECT_FALSE(view({write("cell.ans", "\xC4\xC4 X" + sauce(80, c.flags))}, {}));
        EXPECT_EQ(headless.last_presented.nine_pixel_cells, c.nine_pixels);
        EXPECT_EQ(headless.last_presented.tall_pixels, c.tall);
    }
    // A backend that draws no such cells (the page, a terminal) is not asked to.
    struct EightByEight : HeadlessPlatform {
        bool card_cell_shapes() override { return false; }
    } plain;
    attach_platform(plain);
    std::vector<ArtFile> files{load_art_file(write("cell.ans", "X" + sauce(80, 0x0C)))};
    plain.push_key(key::escape);
    view_art_files(files);
    EXPECT_FALSE(plain.last_presented.nine_pixel_cells);
    EXPECT_FALSE(plain.last_presented.tall_pixels);
    attach_platform(headless);
    EXPECT_TRUE(view({write("cell.ans", "X" + sauce(80, 0x0C))}, keys({key::escape})));
    EXPECT_FALSE(model().nine_pixel_cells);
    EXPECT_FALSE(model().tall_pixels);
    EXPECT_EQ(model().columns, screen_columns);
}

TEST_F(ArtFileViewer, AnyNameOpensByContentAndOwnPalettesReachTheDac) {
    attach_platform(headless);
    EXPECT_FALSE(view({write("README.NFO", "just text")}, {}));
    EXPECT_EQ(shown(1), "just text");
    // An XBin whose colour 1 is pure red.
    std::string palette(48, '\0');
    palette[3] = 63;
    const auto xbin = write("red.xb", std::string("XBIN\x1a\x02\x00\x01\x00\x10\x01", 11) + palette + "A\x01B\x01");
    attach_platform(headless);
    EXPECT_FALSE(view({xbin}, keys({key::f1})));
    EXPECT_EQ(model().dac[1], (DacEntry{63, 0, 0}));
    std::string screen;
    for (int r = 1; r <= screen_rows; ++r) screen += row_text(r);
    EXPECT_NE(screen.find("XBin, 2 x 1 row"), std::string::npos) << screen;
    // Leaving puts the standard colours back.
    attach_platform(headless);
    view({xbin}, keys({key::escape}));
    EXPECT_EQ(model().dac, standard_dac());
    // An XBin's own font goes into the card while it is shown, and out after.
    std::string font;
    for (int g = 0; g < 256; ++g) font += std::string(16, static_cast<char>(255 - g));
    const auto with_font = write("font.xb", std::string("XBIN\x1a\x02\x00\x01\x00\x10\x02", 11) + font + "A\x07B\x07");
    attach_platform(headless);
    EXPECT_FALSE(view({with_font}, {}));
    ASSERT_TRUE(model().font);
    EXPECT_EQ(model().font->row_bits('A', 0x07, 5), 255 - 'A');
    // The F1 box is drawn in the card's own letters, whatever the file's are,
    // and the file's font comes back with the art.
    attach_platform(headless);
    EXPECT_FALSE(view({with_font}, keys({key::f1})));
    EXPECT_FALSE(model().font);
    attach_platform(headless);
    EXPECT_FALSE(view({with_font}, keys({key::f1, key::down})));
    EXPECT_TRUE(model().font);
    attach_platform(headless);
    view({with_font}, keys({key::escape}));
    EXPECT_FALSE(model().font);
}

TEST_F(ArtFileViewer, TwentyFourBitColoursRideAlongExactly) {
    // A TundraDraw cell in orange on a deep blue, then a plain ANSI file.
    std::string tundra = std::string("\x18TUNDRA24\x06X", 11);
    tundra += std::string("\x00\xff\x80\x00", 4) + std::string("\x00\x00\x00\x40", 4) + "Y";
    const auto tnd = write("warm.tnd", tundra);
    attach_platform(headless);
    EXPECT_FALSE(view({tnd}, keys({key::down})));
    ASSERT_EQ(model().exact_colours.size(), std::size_t{2 * screen_rows * screen_columns});
    EXPECT_EQ(exact_colour_of(model(), 0, 0, true), 0xFF8000u);
    EXPECT_EQ(exact_colour_of(model(), 0, 0, false), 0x000040u);
    EXPECT_EQ(exact_colour_of(model(), 0, 1, true), 0xFF8000u);  // the pen keeps its colours
    EXPECT_FALSE(exact_colour_of(model(), 0, 2, true));
    // The attribute has the nearest text colours: light red on black.
    EXPECT_EQ(screen_buffer()[1], 0x0C);
    // F1's box is in text colours; leaving takes the exact colours away.
    attach_platform(headless);
    view({tnd}, keys({key::f1}));
    EXPECT_TRUE(model().exact_colours.empty());
    attach_platform(headless);
    view({tnd, write("plain.ans", "plain")}, keys({key::enter}));
    EXPECT_TRUE(model().exact_colours.empty());
}

TEST_F(ArtFileViewer, ABrokenSauceWidthIsSaidOnF1) {
    attach_platform(headless);
    view({write("big.ans", "tiny" + sauce(8272))}, keys({key::f1}));
    std::string screen;
    for (int r = 1; r <= screen_rows; ++r) screen += row_text(r);
    EXPECT_NE(screen.find("SAUCE says 8272 columns"), std::string::npos) << screen;
    EXPECT_NE(screen.find("ANSI, 80 x 1 row"), std::string::npos) << screen;
}

TEST_F(ArtFileViewer, ALongNoteOnF1GoesOnOverTheNextLinesInsideTheFrame) {
    const struct {
        const char* name;
        std::string bytes;
        const char* note;
    } cases[] = {
        {"big.ans", "tiny" + sauce(8272), "SAUCE says 8272 columns, which cannot be right for 5 bytes of art: shown at 80"},
        {"guess.bin", bin_row("a row") + bin_row("b row"),
         "The file does not say its width: 80 columns is a guess (--columns N gives it)"},
    };
    for (const auto& c : cases) {
        attach_platform(headless);
        view({write(c.name, c.bytes)}, keys({key::f1}));
        // The box's rows between its side frames, joined at single spaces.
        std::string inside;
        for (int r = 1; r <= screen_rows; ++r) {
            const std::string row = row_text(r);
            const auto left = row.find(static_cast<char>(0xBA));
            const auto right = row.rfind(static_cast<char>(0xBA));
            if (left == std::string::npos || right == left) continue;
            std::string text = row.substr(left + 1, right - left - 1);
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty()) inside += (inside.empty() ? "" : " ") + text;
        }
        EXPECT_NE(inside.find(c.note), std::string::npos) << c.name << ":\n" << inside;
    }
}

TEST_F(ArtFileViewer, AHugeStreamShowsItsFirstScreenBeforeItIsWhollyRead) {
    // Over 4 MB of rows, then the cursor home and a new first row.
    std::string art = "first screen\r\n";
    int rows = 1;
    for (; art.size() < (std::size_t{5} << 20); ++rows) art += std::string(78, '.') + "\r\n";
    art += "\x1b[1;1Hthe whole file";
    const auto path = write("huge.ans", art + sauce(80));
    std::vector<ArtFile> files{load_art_file(path)};
    EXPECT_FALSE(files[0].unread.empty());
    EXPECT_LT(files[0].art.height(), 10000);
    attach_platform(headless);
    headless.keep_frames = true;
    try {
        view_art_files(files);
    } catch (const ScriptExhausted&) {
    }
    ASSERT_GE(headless.frames.size(), 2u);
    auto first_row = [](const Model& m) {
        std::string text;
        for (int c = 0; c < 14; ++c) text += static_cast<char>(m.cells[static_cast<std::size_t>(c * cell_bytes)]);
        return text;
    };
    EXPECT_EQ(first_row(headless.frames.front()), "first screen  ");
    EXPECT_EQ(shown(1).substr(0, 14), "the whole file");
    EXPECT_TRUE(files[0].unread.empty());
    EXPECT_EQ(files[0].art.height(), rows);
}

TEST_F(ArtFileViewer, AFileThatCannotBeShownIsNamed) {
    const struct {
        const char* what;
        std::filesystem::path path;
        std::string message;
    } cases[] = {
        {"missing", folder.path() / "missing.ans", "missing.ans: cannot open the file"},
        {"a folder", folder.path(), "not a plain file"},
    };
    for (const auto& c : cases) {
        try {
            load_art_file(c.path);
            ADD_FAILURE() << c.what << " was loaded";
        } catch (const art::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace prism
