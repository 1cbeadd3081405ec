// The screens carry what the magazine prints over or lines up with: menu
// labels in their theme's colours, the reader's labels and bar cells, the
// speed prompt's colon, and the open areas the program prints into.
#include "screen/images/images.hpp"
#include "screen_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/themes.hpp"

namespace prism {
namespace {

// Draws the built-in screens into the screen buffer and reads cells back, to check that fixed
// labels stand at their places and that cells meant for printed values stay blank. A test draws
// either on black spaces, for labels and open areas, or on a loud filler that shows what an image
// really writes. The fill must come first, because a drawing leaves the cells it skips as they
// were. Rows and columns count from 1, and an offset counts bytes, two per cell: 1650 is cell 825,
// so row 11, column 26.
class ImageLayoutTest : public testing::ScreenTest {
protected:
    // Draw onto a black screen of spaces, as the screens are drawn after a clear.
    void draw_on_black(ScreenImage image, int offset = 0) {
        fill_screen(' ', 0x07);
        draw_image(image, offset);
    }
    // A cell the program prints into: left as the cleared screen had it, or a black space.
    bool open_cell(int row, int column) const {
        // Character 0 shows as a blank, like a space. The mask 0x70 keeps only the background
        // colour: 0x07 passes as grey on black, while 0x1F fails for its blue background.
        const auto c = char_at(row, column);
        return (c == ' ' || c == 0) && (attr_at(row, column) & 0x70) == 0;
    }
    void expect_open(int row, int first, int last, const char* what) const {
        for (int column = first; column <= last; ++column)
            EXPECT_TRUE(open_cell(row, column)) << what << " at row " << row << ", column " << column;
    }
    void expect_text(int row, int column, std::string_view text, const char* what) const {
        EXPECT_EQ(text_at(row, column, static_cast<int>(text.size())), text) << what;
    }
};

TEST_F(ImageLayoutTest, MainScreensShowTheMenuInTheThemesNormalColours) {
    for (int set = 0; set < static_cast<int>(image_sets.size()); ++set) {
        // The two tables run in parallel: one index must give both a set's art and the place and
        // colours of its menu.
        const MenuPlace& place = menu_places[set];
        draw_on_black(image_sets[set].main_screen());
        for (int i = 1; i <= 7; ++i) {
            // Items count from 1 but labels from 0, so item 1 lies on place.row itself and takes
            // main_menu_labels[0].
            const int row = place.row + i - 1;
            expect_text(row, place.column, main_menu_labels[i - 1], "main screen label");
            for (int column = place.column; column < place.column + 14; ++column)
                EXPECT_EQ(attr_at(row, column), place.normal_fg) << "set " << set << " item " << i;
        }
    }
}

TEST_F(ImageLayoutTest, GreetingsOverlaysAddOneHighlightedEntryAndNoOtherHighlight) {
    for (int set = 0; set < static_cast<int>(image_sets.size()); ++set) {
        const MenuPlace& place = menu_places[set];
        // An attribute holds the background in its high four bits and the foreground in its low
        // four: background 1 with foreground 15 gives 1 * 16 + 15 = 31, or 0x1F. The normal colour
        // is the foreground alone, which means a black background.
        const int normal = place.normal_fg, highlight = place.highlight_bg * 16 + place.highlight_fg;
        fill_screen(' ', 0x07);
        draw_image(image_sets[set].main_screen(), 0);
        const auto& image_set = image_sets[set];
        if (image_set.greetz_over_main_screen) draw_image(image_set.main_screen(), 0);
        draw_image(image_set.greetz_menu(), image_set.greetz_offset);
        for (int i = 1; i <= 7; ++i) {
            expect_text(place.row + i - 1, place.column, main_menu_labels[i - 1], "overlay label");
            EXPECT_EQ(attr_at(place.row + i - 1, place.column + 1), normal) << "set " << set << " item " << i;
        }
        if (image_set.greetz_over_main_screen) {
            // A small box at rows 5-7, columns 41-58 holds the extra entry.
            int highlighted = 0;
            // Each comparison adds 0 or 1, so this counts the highlighted cells among the box's 3
            // * 18 = 54. The bar may lie anywhere in the box as long as 8 cells have the colour.
            for (int row = 5; row <= 7; ++row)
                for (int column = 41; column <= 58; ++column) highlighted += attr_at(row, column) == highlight;
            EXPECT_GE(highlighted, 8) << "the hidden entry's bar";
        } else {
            // In the other sets the extra entry sits on the row just above item 1, and its bar
            // must fill all 14 cells.
            for (int column = place.column; column < place.column + 14; ++column)
                EXPECT_EQ(attr_at(place.row - 1, column), highlight) << "set " << set << " column " << column;
        }
    }
}

// The hidden greetings page and the coder's notes are taken away by drawing
// the main screen over them, without a clear: whatever cell an overlay
// covers, the main screen must write again.
TEST_F(ImageLayoutTest, MainScreenDrawnAgainLeavesNothingOfAnOverlay) {
    struct Overlay {
        const char* name;
        void (*draw)();
    };
    // Lambdas without captures convert to plain function pointers, so they can share a table with
    // a named drawing function.
    const Overlay overlays[] = {
        {"greetings menu", draw_greetings_overlay},
        {"greetings page", [] { draw_image(GreetingsScreen(), 650); }},
        {"coder's notes", [] {
             draw_image(IntroductionMenu(), 1334);
             draw_image(NotesFrame(), 658);
         }},
    };
    constexpr unsigned char mark = 0xF7, mark_attribute = 0x6B;
    for (int set = 0; set < 5; ++set) {
        // The main screen is drawn below without naming a set, so the choice has to be in the
        // shell state first.
        shell_state().image_set = static_cast<std::int16_t>(set);
        fill_screen(' ', 0x00);
        draw_main_screen();
        // The reference is a copy, since the fills below rewrite the live buffer. Where the main
        // screen writes nothing it holds a space with attribute 0.
        const ScreenBuffer on_blank = screen_buffer();
        for (const auto& overlay : overlays) {
            fill_screen(mark, mark_attribute);
            overlay.draw();
            const ScreenBuffer covered = screen_buffer();  // the overlay's cells are the unmarked ones

            // Cells that neither drawing writes keep the mark and so differ from the reference;
            // the check on covered below keeps them out of the count.
            fill_screen(mark, mark_attribute);
            draw_main_screen();
            overlay.draw();
            draw_main_screen();
            int left_behind = 0;
            std::string first;
            for (int row = 1; row <= 25; ++row)
                for (int column = 1; column <= 80; ++column) {
                    // The character is the byte at this index and its attribute the byte after it.
                    const auto at = static_cast<std::size_t>(offset_of(row, column));
                    if (covered[at] == mark && covered[at + 1] == mark_attribute) continue;
                    // The increment comes after the &&, so it runs only for a cell that differs.
                    // The old count is 0 just once, which keeps the first position for the
                    // message.
                    if ((screen_buffer()[at] != on_blank[at] || screen_buffer()[at + 1] != on_blank[at + 1]) &&
                        left_behind++ == 0)
                        first = "row " + std::to_string(row) + ", column " + std::to_string(column);
                }
            EXPECT_EQ(left_behind, 0) << "image set " << set << ": cells of the " << overlay.name
                                      << " stay on the main screen, the first at " << first;
        }
    }
}

TEST_F(ImageLayoutTest, ThemeChooserLeavesItsLabelRowsOpen) {
    draw_on_black(ThemeChooser());
    for (int row = 6; row <= 9; ++row) expect_open(row, 19, 48, "chooser label area");
    expect_open(25, 1, 80, "chooser bottom row");
}

TEST_F(ImageLayoutTest, ExitBoxCarriesBothChoices) {
    draw_on_black(ExitBox(), 1650);
    // The blanks around the word are compared too: the text starts at column 31, the Y at column
    // 32.
    expect_text(14, 31, " YEAH ", "exit box");
    expect_text(14, 40, " NAH ", "exit box");
}

TEST_F(ImageLayoutTest, ReaderFramesCarryTheirLabelsAndBarAndLeaveTheWindowOpen) {
    for (auto frame : {ReaderFrame, ReaderFooterB}) {
        // With '#' everywhere, a blank written by the frame shows up as well as a visible
        // character. The ASSERT below ends the test at the first such cell.
        fill_screen('#', 0x4E);
        draw_image(frame(), 0);
        for (int row = 6; row <= 23; ++row)
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(char_at(row, column), '#') << "the frame wrote row " << row << ", column " << column;
        // The bar's 21 cells fill columns 51 to 71, so the percentage can begin at column 72.
        expect_text(25, 51, std::string(21, '\xB2'), "footer bar");
        // The second drawing needs black spaces: a percentage cell the frame skips would still
        // hold '#' and fail the open check.
        fill_screen(' ', 0x07);
        draw_image(frame(), 0);
        expect_open(25, 72, 76, "the percentage");
    }
    draw_on_black(ReaderFrame());
    expect_text(3, 9, "author;", "reader frame");
    expect_text(4, 9, "title ;", "reader frame");
    expect_text(3, 60, "lines;", "reader frame");
    expect_text(4, 60, "speed;", "reader frame");
    expect_text(25, 40, "% viewed =", "reader frame");
    for (int row = 3; row <= 4; ++row) {
        // The values follow the labels closely: "lines;" and "speed;" take columns 60 to 65, and
        // their numbers start at 66.
        expect_open(row, 17, 58, "header values");
        expect_open(row, 66, 79, "header numbers");
    }
}

TEST_F(ImageLayoutTest, SpeedPromptPutsItsColonAtColumn54) {
    draw_on_black(SpeedPrompt(), 168);
    expect_text(3, 9, "Intro ANSI Scroll Speed 1 - 20 (7 - Default) :", "speed prompt");
    // The prompt's 46 characters start at column 9, so the colon falls on 9 + 45 = 54 and the
    // answer starts at 55.
    EXPECT_EQ(char_at(3, 54), ':');
    expect_open(3, 55, 58, "the answer");
}

TEST_F(ImageLayoutTest, GalleryAndNotesLeaveTheirTextAreasOpen) {
    draw_on_black(RatingsScreen());
    for (int row = 11; row <= 15; ++row) expect_open(row, 12, 61, "gallery list");
    expect_text(21, 39, "Overall Winner -", "gallery summary");
    // The label's 16 characters end at column 54, so the score starts right after the dash.
    expect_open(21, 55, 62, "winner's score");
    expect_text(22, 36, "Overall Ranking -", "gallery summary");
    expect_open(22, 53, 56, "rank");
    EXPECT_EQ(char_at(22, 57), '-');
    expect_open(22, 58, 62, "score");
    draw_on_black(NotesFrame(), 658);
    for (int row = 10; row <= 17; ++row) expect_open(row, 15, 66, "notes text");
}

TEST_F(ImageLayoutTest, SectionBoxesLeaveTheirEntryRowsForTheLabels) {
    struct Case {
        ScreenImage (*box)();
        int offset, first_row, rows, column, width;
    };
    const Case cases[] = {{IntroductionMenu, 1334, 12, 4, 29, 22}, {ArticlesMenu, 1006, 10, 9, 25, 30},
                          {LiteratureMenu, 846, 9, 10, 25, 31},   {ReviewsMenu, 1334, 12, 3, 29, 22},
                          {ApplicationsMenu, 1334, 12, 4, 29, 22}};
    for (const auto& c : cases) {
        fill_screen('#', 0x4E);
        draw_image(c.box(), c.offset);
        // Only characters are checked here, not colours: '#' means the box skipped the cell and a
        // space means it blanked it. Any border or lettering fails.
        for (int row = c.first_row; row < c.first_row + c.rows; ++row)
            for (int column = c.column; column < c.column + c.width; ++column)
                EXPECT_TRUE(char_at(row, column) == ' ' || char_at(row, column) == '#')
                    << "box over entry cell " << row << "," << column;
    }
}

TEST_F(ImageLayoutTest, FormsLeaveEveryFieldOpen) {
    struct Field {
        int row, column, length;
    };
    // These fields lie at the same place on all four forms; a field that moves on one form has to
    // leave this list for the forms' own lists.
    const Field common[] = {{10, 23, 23}, {11, 25, 21}, {12, 29, 17}, {13, 26, 20}, {15, 23, 23}, {16, 26, 20},
                            {17, 17, 29}, {20, 21, 55}, {21, 23, 53}, {22, 29, 47}};
    const std::pair<ScreenImage (*)(), std::vector<Field>> forms[] = {
        {ArtistForm, {{19, 29, 1}, {12, 58, 1}, {15, 74, 1}}},
        {CourierForm, {{19, 29, 1}, {11, 72, 1}, {15, 67, 3}}},
        {DistroForm, {{14, 69, 1}, {18, 69, 1}}},
        {WriterForm, {{19, 29, 1}, {12, 65, 2}, {16, 65, 2}, {19, 74, 1}}},
    };
    for (const auto& [form, own] : forms) {
        draw_on_black(form());
        // The range takes in two cells more than the length: row 10 with column 23 and length 23
        // checks columns 23 to 47.
        for (const auto& field : common) expect_open(field.row, field.column, field.column + field.length + 1, "field");
        for (const auto& field : own) expect_open(field.row, field.column, field.column + field.length + 1, "field");
    }
}

}  // namespace
}  // namespace prism
