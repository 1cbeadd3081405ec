// The five sections: their sub-menus, what each entry opens, Alt-D and the
// way back to the main screen, on a small prism.dat whose text lines name
// themselves.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/keys.hpp"
#include "reading/catalogue.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"
#include "reading/section.hpp"
#include "data_file_fixture.hpp"
#include "shell/menu_items.hpp"
#include "shell/shell_state.hpp"

namespace prism {
namespace {

using testing::fixture_line;
using testing::fixture_note;

constexpr long fade_ticks = 200;
// Counted in waits, each of fade_ticks, so a fade pair adds 44 equal entries to delay_counts().
constexpr int fade_waits = 44;  // one fade out and one fade in

// The helpers check the screen after run_section() has returned. They rely on the closing Esc
// leaving the sub-menu and its box displayed, so each check belongs directly after run().
class SectionTest : public testing::DataFileTest {
protected:
    // Enters section `number` as the main menu does, presses `keys`, and
    // leaves the sub-menu with Esc.
    void run(int number, const std::vector<std::string_view>& keys) {
        shell_state().section_selection = 0;
        for (auto k : keys) headless.push_key(k);
        headless.push_key(key::escape);
        // Cleared after the keys are queued and just before the section starts, so delay_counts()
        // covers this run alone. The scroll record is not cleared here; a test that counts scrolls
        // does that itself.
        headless.waits.clear();
        run_section(number);
        // A leftover key means the section ended before the script did. The opposite mistake, a
        // section wanting more keys, surfaces as ScriptExhausted out of run_section().
        EXPECT_EQ(headless.keys_left(), 0u);
        EXPECT_EQ(shell_state().section_selection, 0);
    }
    // The sub-menu on the screen shows every label in place, entry
    // `highlighted` as the bar (7 on 0) and the others 0 on 7.
    void expect_menu(int number, int highlighted) const {
        const auto& menu = section_menu(number);
        // Entries count from 1 on the screen and from 0 in the vector, and list_row is the row
        // above the first label: section 1 has its first label on row 12, so its list_row is 11.
        for (int i = 1; i <= static_cast<int>(menu.entries.size()); ++i) {
            const auto label = menu_label(menu, menu.entries[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(text_at(menu.list_row + i, menu.list_column, menu.label_width), label) << number << "/" << i;
            EXPECT_EQ(attr_at(menu.list_row + i, menu.list_column), i == highlighted ? 0x07 : 0x70) << number << "/" << i;
        }
    }
    // The section's box stands on the screen: drawing it again changes no
    // cell outside the labels.
    void expect_box(int number) const {
        const auto& menu = section_menu(number);
        // A copy, not a reference: the redraw below writes into the same buffer, and the
        // comparison needs the cells as they were before it.
        const auto shown = screen_buffer();
        draw_image(menu.box_image(), menu.box_offset);
        const auto redrawn = screen_buffer();
        // Puts the labels back, so the check leaves the screen as it found it.
        screen_buffer() = shown;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                // Label cells are left out because the menu writes them over the box, so redrawing
                // the image may change them.
                const bool label = row > menu.list_row && row <= menu.list_row + static_cast<int>(menu.entries.size()) &&
                                   column >= menu.list_column && column < menu.list_column + menu.label_width;
                const auto at = static_cast<std::size_t>(offset_of(row, column));
                if (!label) {
                    // A cell is two bytes, character then attribute, and both must match. The
                    // assertion ends the helper at the first differing cell instead of reporting
                    // up to 2000 of them.
                    ASSERT_TRUE(shown[at] == redrawn[at] && shown[at + 1] == redrawn[at + 1]) << row << "," << column;
                }
            }
    }
    // The waits that `count` fade pairs leave behind: fades(2) is 88 entries of 200, fades(0) an
    // empty list.
    std::vector<long> fades(int count) const { return std::vector<long>(static_cast<std::size_t>(count * fade_waits), fade_ticks); }

};

TEST_F(SectionTest, EnteringHighlightsTheFirstEntryAndEscLeavesWithoutFade) {
    struct Case {
        int section, first_row, last_row, column;
        std::string_view first_label;
    };
    const Case cases[] = {
        {1, 12, 15, 29, "   Welcome to Prism   "},
        {2, 10, 18, 25, "   The Half Block - Cobalt    "},
        {3, 9, 18, 25, "    Carrier Lost - Nightjar    "},
        {5, 12, 14, 29, "  Kinetic #4 - 01/95  "},
        {6, 12, 15, 29, "        Artist        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        run(c.section, {});
        const auto& menu = section_menu(c.section);
        const int width = static_cast<int>(c.first_label.size());
        EXPECT_EQ(text_at(c.first_row, c.column, width), c.first_label);
        EXPECT_EQ(attr_at(c.first_row, c.column), 0x07);
        // The label's last cell has the bar's colour too, so the bar spans the full padded width
        // and not just the text.
        EXPECT_EQ(attr_at(c.first_row, c.column + width - 1), 0x07);
        EXPECT_EQ(text_at(c.last_row, c.column, width), menu_label(menu, menu.entries.back()));
        EXPECT_EQ(attr_at(c.last_row, c.column), 0x70);
        expect_menu(c.section, 1);
        EXPECT_TRUE(headless.waits.empty());
    }
    // Four Downs from the first entry reach the fifth, on row 10 + 4 = 14.
    run(2, {key::down, key::down, key::down, key::down});
    EXPECT_EQ(text_at(14, 25, 30), "     Shading 101 - Static     ");
    expect_menu(2, 5);
}

TEST_F(SectionTest, EntriesOpenAndComeBackWithTheirEntryHighlighted) {
    struct Case {
        const char* name;
        int section;
        // The Esc in each script closes the opened text; the one run() appends then leaves the
        // sub-menu.
        std::vector<std::string_view> keys;
        int highlighted;
        int fades;  // fade pairs, the reader's opening included
    };
    // Opening a text costs one fade pair and returning another, so two texts make four. In the
    // last case the Down after the first text lands on entry 2, which shows that the highlight
    // survived the return.
    const Case cases[] = {
        {"Articles 5: read, then the main screen fades in", 2,
         {key::down, key::down, key::down, key::down, key::enter, key::escape}, 5, 2},
        {"Literature 10 (Up wraps)", 3, {key::up, key::enter, key::escape}, 10, 2},
        {"Introduction 3", 1, {key::down, key::down, key::enter, key::escape}, 3, 2},
        {"Introduction 4: the notes close without a fade", 1, {key::up, key::enter, key::escape}, 4, 0},
        {"two texts in a row", 5, {key::enter, key::escape, key::down, key::enter, key::escape}, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.section, c.keys);
        expect_menu(c.section, c.highlighted);
        expect_box(c.section);
        EXPECT_EQ(delay_counts(), fades(c.fades));
    }
}

TEST_F(SectionTest, ReaderGetsTheChosenText) {
    // The reader's last read on opening is line 17 of the text's block.
    run(2, {key::down, key::down, key::down, key::down, key::enter, key::escape});
    // The line buffer still holds the last line read after the section has closed, so it tells
    // which text was opened: the fifth entry's block starts at 52425.
    EXPECT_EQ(view(TextLineBuffer()), fixture_line(52425, 17));
    run(1, {key::up, key::enter, key::escape});  // the notes: their last row is note line 7
    EXPECT_EQ(view(NoteLineBuffer()), fixture_note(7));
}

TEST_F(SectionTest, AltDOpensTheHiddenTextOnlyInArticlesAndGoesBackToTheFirstEntry) {
    struct Case {
        int section;
        int fades;
    };
    // Outside Articles, Alt-D still moves the bar from entry 3 back to 1. Sections 3, 5 and 6 fade
    // once on the way, section 1 not at all, and no text is scrolled.
    const Case cases[] = {{1, 0}, {3, 1}, {5, 1}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        headless.scrolls.clear();
        run(c.section, {key::down, key::down, key::alt_d});
        expect_menu(c.section, 1);
        EXPECT_EQ(delay_counts(), fades(c.fades));
        EXPECT_TRUE(headless.scrolls.empty());
    }

    // Articles: the reader's own text, 202 lines from 75585; End goes to top line 184.
    headless.scrolls.clear();
    run(2, {key::down, key::down, key::alt_d, key::end, key::escape});
    expect_menu(2, 1);
    EXPECT_EQ(view(TextLineBuffer()), fixture_line(75585, 201));
    EXPECT_EQ(headless.scrolls.size(), 184u);
    auto expected = fades(1);
    // End moves down a line at a time, with one 125-tick wait for each of the 184 scrolls. They
    // fall between the opening and returning fades, giving 44 + 184 + 44 = 272 waits in that
    // order.
    expected.insert(expected.end(), 184, 125);
    // Held in a variable because begin() and end() must come from the same vector; two calls to
    // fades(1) would give iterators into different ones.
    const auto back = fades(1);
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(delay_counts(), expected);
}

TEST_F(SectionTest, LabelsAreCentredInTheirWidth) {
    struct Case {
        std::string_view text;
        int width;
        std::string_view centred;
    };
    // The spare width is halved, rounding down in front: 30 - 23 = 7 gives 3 spaces before and 4
    // behind. A text that already fills its width comes back unchanged.
    const Case cases[] = {
        {"Shading 101 - Static", 30, "     Shading 101 - Static     "},
        {"The Half Block - Cobalt", 30, "   The Half Block - Cobalt    "},  // the odd space goes behind
        {"   Welcome to Prism   ", 22, "   Welcome to Prism   "},
        {"Making an Issue - Grey Falcon", 29, "Making an Issue - Grey Falcon"},
    };
    for (const auto& c : cases) EXPECT_EQ(centred_label(c.text, c.width), c.centred);
    for (const auto& menu : all_sections())
        for (const auto& entry : menu.entries) {
            EXPECT_LE(static_cast<int>(entry.label.size()), menu.label_width) << entry.label;
            // The exact width matters because expect_menu() reads label_width cells from the
            // screen and compares them with the whole label.
            EXPECT_EQ(static_cast<int>(menu_label(menu, entry).size()), menu.label_width) << entry.label;
        }
}

}  // namespace
}  // namespace prism
