// prism-shot: key names, the pictures it makes (compared pixel by pixel with
// a stored one, as an encoder may pack the same picture differently), its
// text, and the ANSI it writes, which reads back as the same screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "art/artsource.hpp"
#include "console/keys.hpp"
#include "console/vga/png_file.hpp"
#include "data_file_fixture.hpp"
#include "shot/shot.hpp"

namespace prism {
namespace {

// Most tests here run the built program through the shell and judge it by its exit status and the
// files it leaves, which are then read back with the console and art readers. The key names and
// the ANSI writer are instead tested in-process, by calling their functions directly. Inputs come
// from the source tree's fixtures, found by absolute path, so the tests do not depend on the
// folder they are started in.
const std::filesystem::path fixtures = std::filesystem::path(PRISM_SOURCE_DIR) / "tests" / "fixtures";

// Runs prism-shot with `arguments`; its exit status.
int shoot(const std::string& arguments) {
    // Only the program's path is quoted here; `arguments` goes to the shell as it stands, so
    // callers quote their own paths.
    const std::string command = std::string("'") + PRISM_SHOT_PROGRAM + "' " + arguments + " 2>&1";
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
    // and the macro brings it back to 2.
    return WEXITSTATUS(std::system(command.c_str()));
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShotKeys, NamesBecomeTheKeysThePlatformDelivers) {
    const struct {
        const char* script;
        // Keys are strings because some take two bytes. F12 below starts with a zero byte, so its
        // length is given; without it the string would end up empty.
        std::vector<std::string> keys;
    } cases[] = {
        {"Space Down Down Enter", {std::string(key::space), std::string(key::down), std::string(key::down), std::string(key::enter)}},
        {"  esc   ESCAPE ", {std::string(key::escape), std::string(key::escape)}},
        {"PgUp pgdn PageDown Home End", {std::string(key::page_up), std::string(key::page_down), std::string(key::page_down),
                                         std::string(key::home), std::string(key::end)}},
        {"F1 F3 Tab Backspace Left Right Up", {std::string(key::f1), std::string(key::f3), std::string(key::tab),
                                               std::string(key::backspace), std::string(key::left), std::string(key::right),
                                               std::string(key::up)}},
        {"F12 Alt-B alt-v", {std::string("\0\x86", 2), std::string(key::alt_b), std::string(key::alt_v)}},
        {"y + N", {"y", "+", "N"}},
        {"", {}},
    };
    // Names match in any case and extra spaces are skipped, while a single character stands for
    // itself with its case kept.
    for (const auto& c : cases) EXPECT_EQ(shot::keys_of_script(c.script), c.keys) << c.script;
    // Function key numbers just outside 1 to 12 are refused, not clamped.
    for (const char* bad : {"Sapce", "F13", "F0", "Alt-!", "Ctrl-C"})
        EXPECT_THROW(shot::keys_of_script(bad), shot::BadKeyName) << bad;
}

TEST(Shot, ThePictureOfAnArtFileIsTheStoredOne) {
    testing::TemporaryFolder folder;
    const auto made = folder.path() / "lantern.png";
    ASSERT_EQ(shoot("'" + (fixtures / "art" / "lantern.ans").string() + "' -o '" + made.string() + "'"), 0);
    const auto picture = vga::read_png(made);
    const auto stored = vga::read_png(fixtures / "shots" / "lantern.png");
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 400);
    // Fatal on a mismatch, since the loop indexes both pictures by the first one's size.
    ASSERT_EQ(picture.pixels.size(), stored.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) differing += picture.pixels[i] != stored.pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from tests/fixtures/shots/lantern.png";
}

TEST(Shot, TextAndAnsiShowTheSameScreen) {
    testing::TemporaryFolder folder;
    const auto art = fixtures / "art" / "lantern.ans";
    const auto text = folder.path() / "lantern.txt", ansi = folder.path() / "lantern.ans";
    ASSERT_EQ(shoot("--text '" + art.string() + "' -o '" + text.string() + "'"), 0);
    ASSERT_EQ(shoot("--ans '" + art.string() + "' -o '" + ansi.string() + "'"), 0);

    const std::string lines = contents(text);
    // One newline for each of the 25 rows, the last included.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 25);
    EXPECT_NE(lines.find("the lantern"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\xE2\x96\x88"), std::string::npos) << "a full block in UTF-8";

    // The ANSI file reads back as the screen prism-shot was left on.
    const auto original = art::load_art(art);
    const auto written = art::load_art(ansi);
    ASSERT_EQ(written.width, 80);
    ASSERT_EQ(written.height(), 25);
    for (int row = 0; row < original.height(); ++row)
        for (int column = 0; column < original.width; ++column) {
            const auto& was = original.cell(row, column);
            const auto& is = written.cell(row, column);
            // Cells the art never wrote are skipped: the original grid has nothing to say about
            // what the screen shows there.
            if (was.written) {
                EXPECT_EQ(is.character, was.character) << row << "," << column;
                EXPECT_EQ(is.attribute, was.attribute) << row << "," << column;
            }
        }
    const std::string saved = contents(ansi);
    const auto record = art::read_sauce(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "lantern");
}

TEST(Shot, TheAnsiWriterKeepsIceColoursAndEveryAttribute) {
    art::ArtGrid grid;
    grid.width = 80;
    grid.ice_colours = true;
    // 7 shares no factor with 256, so every run of 256 cells goes through all attributes, and
    // neighbours always differ. Cell 37, for example, gets character 37 and attribute 259 % 256 =
    // 3.
    for (int cell = 0; cell < 80 * 25; ++cell)
        grid.cells.push_back({static_cast<std::uint8_t>(cell % 256), static_cast<std::uint8_t>(cell * 7 % 256), true});
    const std::string file = art::to_ans_file(grid, art::Sauce{});
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const auto back = art::import_ans(bytes, "round.ans");
    EXPECT_TRUE(back.ice_colours);
    ASSERT_EQ(back.height(), 25);
    for (int cell = 0; cell < 80 * 25; ++cell) {
        const auto character = static_cast<std::uint8_t>(cell % 256);
        // True for tab, line feed, carriage return, SUB and escape, which act as controls in an
        // ANSI file and so come back as spaces. Their attribute must still survive: cell 266 has
        // character 10, read back as a space, with attribute 1862 % 256 = 70.
        const bool kept = character == 0x09 || character == 0x0A || character == 0x0D || character == 0x1A || character == 0x1B;
        EXPECT_EQ(back.cells[static_cast<std::size_t>(cell)].character, kept ? ' ' : character) << cell;
        EXPECT_EQ(back.cells[static_cast<std::size_t>(cell)].attribute, grid.cells[static_cast<std::size_t>(cell)].attribute) << cell;
    }
}

TEST(Shot, BadCommandLinesAreRefused) {
    EXPECT_EQ(shoot("--keys 'Sapce'"), 2);
    EXPECT_EQ(shoot("--bogus -o x.png"), 2);
    EXPECT_EQ(shoot("--text"), 2);                 // no output
    EXPECT_EQ(shoot("-o - "), 2);                  // a PNG on stdout
    // The command line itself is well formed here; the art file is what fails, hence 1 and not 2.
    EXPECT_EQ(shoot("missing.ans -o x.png"), 1);
}

// Run from a folder of its own, with no prism.dat there, beside it or in
// ../share/prism, the magazine cannot start: status 2, as prism's.
TEST(Shot, AMissingDataFileEndsWithStatusTwo) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("prism-shot-nodata-" + std::to_string(::getpid()));
    // With the program one level down in bin, ../share/prism falls inside this folder, not in the
    // shared temporary one.
    std::filesystem::create_directories(root / "bin");
    const auto program = root / "bin" / "prism-shot";
    std::filesystem::copy_file(PRISM_SHOT_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
    const std::string command = "cd '" + root.string() + "' && bin/prism-shot -o out.png 2>&1";
    const int status = WEXITSTATUS(std::system(command.c_str()));
    // Not fatal, so that a failure still reaches the removal of the folder at the end.
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(std::filesystem::exists(root / "out.png"));
    // An art file needs no data file.
    const std::string with_file = "cd '" + root.string() + "' && bin/prism-shot '" +
                                  (fixtures / "art" / "lantern.ans").string() + "' -o out.png 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(with_file.c_str())), 0);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace prism
