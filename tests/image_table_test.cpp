// The 36 built-in screens: where each is drawn, the area it may write, and
// that the build crunched its art (not an empty stand-in). The menu backdrops
// must be exactly their main screen's cells, so that drawing one over a
// section box brings back the main menu.
#include <filesystem>
#include <string>

#include "art_required.hpp"
#include "art/artsource.hpp"
#include "screen/images/images.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

using testing::ScreenTest;

// Checks each built-in image against a table of its drawing offset and the area it may write, and
// compares each menu backdrop with its main screen. Both tests fill the screen with a marker cell
// before drawing, so a cell that still holds the marker counts as not written. The table drives
// the first test, one run per entry, and the second finds its pairs in it by position, so the
// order of its first entries matters. Both need the art files in the source tree and ask for them
// before they draw.
constexpr std::uint8_t marker_character = 0xF7;
// A cell counts as untouched only if its character and its attribute both still match; a change of
// colour alone is a write.
constexpr std::uint8_t marker_attribute = 0x6B;

// Both ends of each range belong to the area, with rows and columns counted from 1.
struct Area {
    int row1, row2, column1, column2;
    bool contains(int row, int column) const { return row >= row1 && row <= row2 && column >= column1 && column <= column2; }
};

// The name does three jobs: it finds the art file, names the test and labels failures. It must
// therefore be unique and use only characters allowed in a test name.
struct ImageEntry {
    const char* name;
    ScreenImage (*image)();
    int offset;
    Area area;
    // The default contains nothing, since no row is both at least 0 and at most -1.
    Area second_area = {0, -1, 0, -1};  // ReaderFrame and ReaderFooterB write two bands
};

// Test names and failure messages show the image's name.
void PrintTo(const ImageEntry& entry, std::ostream* out) { *out << entry.name; }

constexpr Area menu_backdrop_area = {6, 20, 24, 58};
// The offset is the area's top left cell in bytes: row 6, column 24 gives ((6 - 1) * 80 + 23) * 2
// = 846. The area takes in those of all five section boxes in the table, so a backdrop can cover
// any of them.
constexpr int menu_backdrop_offset = 846;

// MenuBackdropTest relies on this order: MainScreen0 to MainScreen4 at indices 1 to 5 and
// MenuBackdrop0 to MenuBackdrop4 at 6 to 10. An entry put in before them would pair the wrong
// images.
const ImageEntry image_table[] = {
    {"ThemeChooser", ThemeChooser, 0, {1, 24, 1, 79}},
    {"MainScreen0", MainScreen0, 0, {1, 25, 1, 79}},
    {"MainScreen1", MainScreen1, 0, {1, 25, 1, 79}},
    {"MainScreen2", MainScreen2, 0, {1, 25, 1, 79}},
    {"MainScreen3", MainScreen3, 0, {1, 23, 1, 79}},
    {"MainScreen4", MainScreen4, 0, {1, 25, 1, 79}},
    {"MenuBackdrop0", MenuBackdrop0, menu_backdrop_offset, menu_backdrop_area},
    {"MenuBackdrop1", MenuBackdrop1, menu_backdrop_offset, menu_backdrop_area},
    {"MenuBackdrop2", MenuBackdrop2, menu_backdrop_offset, menu_backdrop_area},
    {"MenuBackdrop3", MenuBackdrop3, menu_backdrop_offset, menu_backdrop_area},
    {"MenuBackdrop4", MenuBackdrop4, menu_backdrop_offset, menu_backdrop_area},
    {"HelpScreen", HelpScreen, 0, {1, 24, 1, 79}},
    {"GreetzMenu0", GreetzMenu0, 1552, {10, 21, 57, 78}},
    {"GreetzMenu1", GreetzMenu1, 1440, {10, 25, 1, 23}},
    {"GreetzMenu2", GreetzMenu2, 720, {5, 7, 41, 58}},
    {"GreetzMenu3", GreetzMenu3, 1440, {10, 21, 1, 21}},
    {"GreetzMenu4", GreetzMenu4, 2240, {15, 24, 1, 21}},
    {"GreetingsScreen", GreetingsScreen, 650, {5, 20, 6, 74}},
    {"ExitBox", ExitBox, 1650, {11, 16, 26, 51}},
    {"EndCredits", EndCredits, 0, {1, 21, 1, 79}},
    {"IntroductionMenu", IntroductionMenu, 1334, {9, 17, 28, 53}},
    {"ArticlesMenu", ArticlesMenu, 1006, {7, 20, 24, 57}},
    {"LiteratureMenu", LiteratureMenu, 846, {6, 20, 24, 58}},
    {"ReviewsMenu", ReviewsMenu, 1334, {9, 16, 28, 53}},
    {"ApplicationsMenu", ApplicationsMenu, 1334, {9, 17, 28, 53}},
    {"NotesFrame", NotesFrame, 658, {5, 20, 10, 71}},
    {"ReaderFrame", ReaderFrame, 0, {1, 5, 1, 80}, {24, 25, 1, 80}},
    {"ReaderFooterB", ReaderFooterB, 0, {1, 5, 1, 80}, {24, 25, 1, 80}},
    {"ReaderHelp", ReaderHelp, 1474, {10, 18, 18, 63}},
    {"RatingsScreen", RatingsScreen, 0, {1, 23, 1, 79}},
    {"ViewerHelp", ViewerHelp, 1474, {10, 19, 18, 63}},
    {"SpeedPrompt", SpeedPrompt, 168, {2, 9, 5, 59}},
    {"ArtistForm", ArtistForm, 0, {1, 25, 1, 80}},
    {"CourierForm", CourierForm, 0, {1, 25, 1, 80}},
    {"DistroForm", DistroForm, 0, {1, 25, 1, 80}},
    {"WriterForm", WriterForm, 0, {1, 25, 1, 80}},
};

std::filesystem::path art_file(const std::string& name) { return std::filesystem::path(PRISM_SOURCE_DIR) / "art" / (name + ".scr"); }

// The stream's length lies in the two bytes before the code, low byte first: 0x34 then 0x12 reads
// as 0x1234, or 4660. The pointer must therefore point just past such a length.
std::size_t stream_length(ScreenImage image) { return static_cast<std::size_t>(image.code[-2] | (image.code[-1] << 8)); }

class ImageTableTest : public ScreenTest, public ::testing::WithParamInterface<ImageEntry> {};

TEST_P(ImageTableTest, IsCrunchedArtDrawnOnlyInsideItsArea) {
    const ImageEntry& entry = GetParam();
    if (!std::filesystem::exists(art_file(entry.name))) PRISM_ART_MISSING(entry.name << ": art/" << entry.name << ".scr is missing");

    // The art's own place must be where the program draws it.
    art::ArtGrid grid;
    try {
        // A fault in the art is turned into a failure with the loader's own message, and FAIL
        // leaves the test before the empty grid is used.
        grid = art::load_art(art_file(entry.name));
    } catch (const art::ArtError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(art::image_offset(grid), entry.offset) << entry.name << " is 'at " << grid.at_row << " " << grid.at_column << "'";
    EXPECT_GT(stream_length(entry.image()), 0u) << entry.name << " was built empty: its art has faults (see prism-crunch check)";

    fill_screen(marker_character, marker_attribute);
    draw_image(entry.image(), entry.offset);
    int outside = 0;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            if (entry.area.contains(row, column) || entry.second_area.contains(row, column)) continue;
            // Only a changed cell reaches the increment, and reporting stops after five, so an
            // image drawn at the wrong place does not flood the output.
            if ((char_at(row, column) != marker_character || attr_at(row, column) != marker_attribute) && ++outside <= 5)
                ADD_FAILURE() << entry.name << " writes row " << row << " column " << column << ", outside its area";
        }
}

// The last argument names each run after its image instead of its index, so one screen can be
// picked by a test filter.
INSTANTIATE_TEST_SUITE_P(Images, ImageTableTest, ::testing::ValuesIn(image_table),
                         [](const ::testing::TestParamInfo<ImageEntry>& entry) { return std::string(entry.param.name); });

class MenuBackdropTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuBackdropTest, IsItsMainScreenInsideTheBoxArea) {
    const int look = GetParam();
    // Look 2, for example, pairs index 3, MainScreen2, with index 8, MenuBackdrop2.
    const ImageEntry& main = image_table[1 + look];
    const ImageEntry& backdrop = image_table[6 + look];
    for (const ImageEntry* entry : {&main, &backdrop})
        if (!std::filesystem::exists(art_file(entry->name))) PRISM_ART_MISSING(entry->name << ": art/" << entry->name << ".scr is missing");

    fill_screen(marker_character, marker_attribute);
    draw_image(main.image(), main.offset);
    // The main screen is kept as a copy, because the backdrop is drawn into the same buffer after
    // a new fill.
    const ScreenBuffer main_screen = screen_buffer();
    fill_screen(marker_character, marker_attribute);
    draw_image(backdrop.image(), backdrop.offset);

    int faults = 0;
    const Area& box = menu_backdrop_area;
    for (int row = box.row1; row <= box.row2; ++row)
        for (int column = box.column1; column <= box.column2; ++column) {
            const int at = offset_of(row, column);
            const bool same = screen_buffer()[static_cast<std::size_t>(at)] == main_screen[static_cast<std::size_t>(at)] &&
                              screen_buffer()[static_cast<std::size_t>(at) + 1] == main_screen[static_cast<std::size_t>(at) + 1];
            // A cell the backdrop leaves alone keeps whatever section box
            // was drawn there: the main screen must write every cell here.
            const bool written = char_at(row, column) != marker_character || attr_at(row, column) != marker_attribute;
            // If the backdrop skips a cell that the main screen writes, the two differ. If both
            // skip it, both hold the marker and look the same, and only the written check catches
            // it; hence the two messages.
            if ((!same || !written) && ++faults <= 5)
                ADD_FAILURE() << backdrop.name << " at row " << row << " column " << column
                              << (same ? " is not written by " + std::string(main.name) : " differs from " + std::string(main.name));
        }
}

// The end of the range is left out, so the looks run from 0 to 4.
INSTANTIATE_TEST_SUITE_P(Looks, MenuBackdropTest, ::testing::Range(0, 5));

}  // namespace
}  // namespace prism
