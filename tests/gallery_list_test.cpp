// The gallery list on the headless platform: the highlight and the scrolling
// window of five records, tags, the help overlay, and which pieces Enter
// views in which order, over a prism.dat whose piece rows say what they are.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "console/keys.hpp"
#include "gallery/art_ratings_table.hpp"
#include "gallery/gallery_list.hpp"
#include "reading/data_file.hpp"
#include "data_file_fixture.hpp"
#include "shell/shell_state.hpp"

namespace prism {
namespace {

using testing::piece_label;

using namespace std::string_view_literals;


using testing::keys;
using testing::operator+;
using testing::Script;
using testing::times;

constexpr long fade_ticks = 200;  // a fade is 22 delays of this
constexpr long viewer_ticks = 125;

class GalleryListTest : public testing::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        shell_state().scroll_delay = viewer_ticks;
        reset_art_ratings_table();
    }

    // Runs the gallery over `script`; true when it returned (Esc in the list)
    // rather than running out of keys.
    bool run(const Script& script) {
        for (const auto& k : script) headless.push_key(k);
        try {
            run_gallery();
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    // The list shows records window_start + 1..5, the highlight on one line,
    // and the highlighted record's rank and score on row 22.
    void expect_list(int window_start, int cursor_row) const {
        const int h = window_start + cursor_row;
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(text_at(10 + i, 12, 49), list_line(window_start + i)) << "line " << i;
            for (int c = 12; c <= 60; ++c) ASSERT_EQ(attr_at(10 + i, c), i == cursor_row ? 0x07 : 0x08) << "line " << i << " column " << c;
        }
        EXPECT_EQ(text_at(22, 54, 2), format_using("##", h));
        EXPECT_EQ(attr_at(22, 54), 0x0F);
        EXPECT_EQ(text_at(22, 59, 3), piece_score(h));
        EXPECT_EQ(attr_at(22, 59), 0x07);
        EXPECT_EQ(text_at(21, 57, 3), "8.7");
        EXPECT_EQ(attr_at(21, 57), 0x07);
    }
    // The record whose piece fills the viewer's window, or 0 for none.
    int piece_in_viewer() const {
        const auto label = text_at(6, 1, 6);
        if (label.size() != 6 || label[2] != ':' || attr_at(6, 1) != 0x1F) return 0;
        return std::stoi(label.substr(0, 2));
    }
    std::set<int> tagged() const {
        std::set<int> out;
        for (int j = 1; j <= art_record_count; ++j)
            if (is_piece_tagged(j)) out.insert(j);
        return out;
    }
    // Screens opened: every list composition and every piece opening fades out and in.
    long screens_opened() const {
        const auto counts = delay_counts();
        return std::count(counts.begin(), counts.end(), fade_ticks) / 44;
    }

};

TEST_F(GalleryListTest, EntryHighlightsTheWinnerWithNothingTagged) {
    tag_piece(4);  // left over from an earlier visit
    EXPECT_FALSE(run({}));
    expect_list(0, 1);
    EXPECT_EQ(text_at(22, 54, 2), " 1");
    EXPECT_TRUE(tagged().empty());
    EXPECT_EQ(screens_opened(), 1);
}

TEST_F(GalleryListTest, CursorKeysMoveTheHighlightThenTheWindow) {
    struct Case {
        const char* what;
        Script script;
        int window_start, cursor_row;
    };
    const Case cases[] = {
        {"Up on the first record", keys({key::up}), 0, 1},
        {"four Downs stay in the window", times(4, key::down), 0, 5},
        {"the fifth scrolls", times(5, key::down), 1, 5},
        {"then Up moves within the window", times(5, key::down) + keys({key::up}), 1, 4},
        {"Up at the window's top scrolls", times(5, key::down) + times(5, key::up), 0, 1},
        {"Down to the last record", times(9, key::down), 5, 5},
        {"Down on the last record", times(12, key::down), 5, 5},
        {"Up from the last to the window's top", times(9, key::down) + times(4, key::up), 5, 1},
        {"and on up", times(9, key::down) + times(6, key::up), 3, 1},
        {"keys without a job", keys({key::down, "x", key::left, key::right, key::page_down, key::home}), 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run(c.script));
        expect_list(c.window_start, c.cursor_row);
        EXPECT_EQ(screens_opened(), 1);  // nothing here recomposes the screen
        headless.waits.clear();
    }
    EXPECT_FALSE(run(times(9, key::down)));
    EXPECT_EQ(text_at(22, 54, 2), "10");
}

TEST_F(GalleryListTest, TagKeysMarkColumnOneOfTheirLines) {
    struct Case {
        const char* what;
        Script script;
        std::set<int> tagged;
        int window_start, cursor_row;
    };
    const std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        {"Space tags the highlighted record", keys({key::down, key::space}), {2}, 0, 2},
        {"Space twice untags it", keys({key::down, key::space, key::space}), {}, 0, 2},
        {"s tags all", keys({"s"}), all, 0, 1},
        {"S tags all", keys({"S"}), all, 0, 1},
        {"c clears all", keys({"S", "c"}), {}, 0, 1},
        {"C clears all", keys({key::space, "C"}), {}, 0, 1},
        {"Space after S untags one", times(7, key::down) + keys({"s", key::space}), {1, 2, 3, 4, 5, 6, 7, 9, 10}, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run(c.script));
        EXPECT_EQ(tagged(), c.tagged);
        expect_list(c.window_start, c.cursor_row);
        for (int i = 1; i <= 5; ++i) {
            const bool marked = c.tagged.contains(c.window_start + i);
            EXPECT_EQ(text_at(10 + i, 12, 2), marked ? "\x10 " : "  ") << "line " << i;
        }
    }
}

TEST_F(GalleryListTest, EnterViewsTheTaggedAndTheHighlightedInRankOrder) {
    // Records 3 and 7 tagged, record 5 highlighted on the window of records 3-7.
    const Script tag_3_and_7_highlight_5 = times(2, key::down) + keys({key::space}) + times(4, key::down) +
                                           keys({key::space}) + times(2, key::up);
    struct Case {
        const char* what;
        Script setup, script;
        int viewing;  // the record on view when the keys ran out, 0 for back in the list
        long screens;
        int window_start = 2, cursor_row = 3;  // the list once back in it
        std::set<int> tags = {3, 7};
    };
    const Case cases[] = {
        {"first the tagged 3", tag_3_and_7_highlight_5, keys({key::enter}), 3, 2},
        {"Enter goes on to the highlighted 5", tag_3_and_7_highlight_5, keys({key::enter, key::enter}), 5, 3},
        {"then the tagged 7", tag_3_and_7_highlight_5, times(3, key::enter), 7, 4},
        {"then back to the same list", tag_3_and_7_highlight_5, times(4, key::enter), 0, 5},
        {"Esc at 5 skips 7", tag_3_and_7_highlight_5, keys({key::enter, key::enter, key::escape}), 0, 4},
        {"scrolling in a piece changes nothing", tag_3_and_7_highlight_5,
         keys({key::enter, key::end, key::enter, key::page_down, key::escape}), 0, 4},
        {"nothing tagged: the highlighted one only", times(2, key::down), times(2, key::enter), 0, 3, 0, 3, {}},
        {"a tagged highlight is viewed once", times(2, key::down) + keys({key::space}), times(2, key::enter), 0, 3, 0, 3, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headless.waits.clear();
        EXPECT_FALSE(run(c.setup + c.script));
        EXPECT_EQ(piece_in_viewer(), c.viewing);
        EXPECT_EQ(screens_opened(), c.screens);
        EXPECT_EQ(tagged(), c.tags);
        if (c.viewing == 0) expect_list(c.window_start, c.cursor_row);
    }
}

TEST_F(GalleryListTest, EscLeavesAndComingBackStartsAfresh) {
    headless.waits.clear();
    EXPECT_TRUE(run(times(6, key::down) + keys({key::space, "s", key::escape})));
    EXPECT_EQ(headless.keys_left(), 0u);
    EXPECT_EQ(screens_opened(), 2);  // the list, then the main screen
    EXPECT_FALSE(run({}));
    expect_list(0, 1);
    EXPECT_TRUE(tagged().empty());
}

TEST_F(GalleryListTest, HelpRevealsOverTheListAndPutsItBack) {
    const Script setup = times(6, key::down) + keys({key::space});  // record 7 tagged and highlighted
    EXPECT_FALSE(run(setup + keys({key::f1})));
    // Revealed in colour 0, settled in colour 8; each line padded to an even width.
    const char* help[] = {
        "  Enter ........ view highlighted/tagged ANSi(s)  ",
        "  Spacebar ................ tag highlighted ANSi  ",
        "  S / C ................. select/clear all ANSis  ",
        "  Cursors .......... highlight ANSi, scroll list  ",
        "  (Press F1 inside viewer for help with viewer)   ",
    };
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(text_at(10 + i, 12, 50), help[i - 1]) << i;
        for (int c = 12; c <= 61; ++c) ASSERT_EQ(attr_at(10 + i, c), 0x08) << i << "," << c;
    }
    EXPECT_EQ(text_at(21, 35, 28), " coding.by.grey.falcon.dusk ");
    EXPECT_EQ(text_at(22, 35, 28), " art.works.by.ravenwood.orb ");
    for (int c = 35; c <= 62; ++c) EXPECT_EQ(attr_at(22, c), 0x08) << c;

    headless.waits.clear();
    // Delete's scan code is "S": taken whole, it tags nothing.
    EXPECT_FALSE(run(setup + keys({key::f1, "\0S"sv})));
    EXPECT_EQ(screens_opened(), 1);
    EXPECT_EQ(tagged(), std::set<int>{7});
    expect_list(2, 5);
    EXPECT_EQ(text_at(11, 12, 2), "  ");
    EXPECT_EQ(text_at(15, 12, 2), "\x10 ");
    EXPECT_EQ(text_at(21, 35, 28), "    Overall Winner -  8.7   ");
    EXPECT_EQ(text_at(22, 35, 28), " Overall Ranking -  7 - 8.3 ");
}

}  // namespace
}  // namespace prism
