// The pointer on every screen that takes one: the magazine is walked to the
// screen with keys, a gesture is turned into keys by what that screen
// published, and those keys are played to see where the reader lands.
#include "console/hot_areas.hpp"
#include "console/keys.hpp"
#include "magazine_run.hpp"
#include "gallery/art_ratings_table.hpp"
#include "reading/catalogue.hpp"
#include "shell/main_menu.hpp"
#include "shell/places.hpp"
#include "shell/themes.hpp"

namespace prism {
namespace {

using testing::Script;
using testing::keys;
using testing::times;
using testing::operator+;

// The intro (three keys), then the chooser's second look (phantom).
Script to_main_menu() { return keys({key::space, key::space, key::space, key::down, key::enter}); }
Script to_section(int item) { return to_main_menu() + times(item - 1, key::down) + keys({key::enter}); }

std::string label_of(int section, int entry) {
    const auto& menu = section_menu(section);
    return menu_label(menu, menu.entries[static_cast<std::size_t>(entry - 1)]);
}

using PointerTest = testing::MagazineRun;

Pointer tap_at(Cell cell) { return {Gesture::tap, cell.row, cell.column, 0}; }

// A tap on an item of any list opens it, as Enter on it would.
TEST_F(PointerTest, ATapOnAListItemOpensIt) {
    reset_art_ratings_table();  // for the gallery's lines
    struct Case {
        const char* screen;
        Script to_screen;
        std::string item;  // shown on the screen
        Script expected_keys;
        std::string place;  // where the keys lead
        std::string shown;  // and a text the screen shows there, if any
    };
    const Case cases[] = {
        {"theme chooser", keys({key::space, key::space, key::space}), "cobalt <kin>", keys({key::down, key::down, key::enter}),
         "cobalt", ""},
        {"theme chooser, the short way round", keys({key::space, key::space, key::space}), "amber <fse>",
         keys({key::up, key::enter}), "amber", ""},
        {"main menu", to_main_menu(), std::string(main_menu_labels[2]), keys({key::down, key::down, key::enter}),
         "phantom/literature", ""},
        {"main menu to the gallery", to_main_menu(), std::string(main_menu_labels[3]), times(3, key::down) + keys({key::enter}),
         "phantom/gallery", ""},
        {"main menu, the short way to the exit", to_main_menu(), std::string(main_menu_labels[6]), keys({key::up, key::enter}),
         "phantom", "YEAH"},
        {"articles box", to_section(2), label_of(2, 5), times(4, key::down) + keys({key::enter}), "phantom/articles/5", ""},
        {"application menu", to_section(6), label_of(6, 2), keys({key::down, key::enter}), "phantom/applications/2", ""},
        {"gallery list", to_section(4), list_line(3), keys({key::down, key::down, key::enter}), "phantom/gallery/3", ""},
        {"exit box, NAH", to_main_menu() + keys({key::escape}), " NAH ", keys({key::right, key::enter}), "phantom", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_FALSE(play(c.to_screen));
        const auto cell = find(c.item);
        ASSERT_TRUE(cell) << c.item << " is not on the screen";
        const auto pressed = keys_for_pointer(run->hot_areas, tap_at(*cell));
        EXPECT_EQ(pressed, c.expected_keys);
        // Off the item's row nothing is chosen.
        EXPECT_TRUE(keys_for_pointer(run->hot_areas, tap_at({cell->row == 1 ? 25 : 1, cell->column})).empty());
        ASSERT_FALSE(play(c.to_screen + pressed));
        EXPECT_EQ(place(), c.place);
        if (!c.shown.empty()) {
            EXPECT_TRUE(find(c.shown)) << c.shown;
        }
    }
}

TEST_F(PointerTest, ATapOnYeahEndsTheMagazine) {
    ASSERT_FALSE(play(to_main_menu() + keys({key::escape})));
    const auto pressed = keys_for_pointer(run->hot_areas, tap_at(*find(" YEAH ")));
    EXPECT_EQ(pressed, keys({key::enter}));
    EXPECT_TRUE(play(to_main_menu() + keys({key::escape}) + pressed));
}

// Where the magazine waits for any key, a tap anywhere is that key; where it
// does not, a tap off the items does nothing.
TEST_F(PointerTest, ATapIsTheKeyOfAnyKeyWaits) {
    struct Case {
        const char* screen;
        Script to_screen;
        bool takes_a_tap;
    };
    const Case cases[] = {
        {"the intro's scroll", {}, true},
        {"the intro's last wait", keys({key::space, key::space}), true},
        {"main menu help", to_main_menu() + keys({key::f1}), true},
        {"reader help", to_section(1) + keys({key::enter, key::f1}), true},
        {"gallery help", to_section(4) + keys({key::f1}), true},
        {"main menu", to_main_menu(), false},
        {"reader", to_section(1) + keys({key::enter}), false},
        {"a form's field", to_section(6) + keys({key::enter}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_FALSE(play(c.to_screen));
        const auto pressed = keys_for_pointer(run->hot_areas, tap_at({25, 80}));
        EXPECT_EQ(pressed, c.takes_a_tap ? keys({key::enter}) : Script{});
    }
}

// Swipes and the wheel scroll the reader, the notes and the art viewer a row
// at a time, a fling a page; in a list they move the highlight. A long press
// or right click is Esc wherever it is.
TEST_F(PointerTest, SwipesScrollAndALongPressGoesBack) {
    struct Case {
        const char* screen;
        Script to_screen;
        Pointer pointer;
        Script expected_keys;
    };
    const Pointer three_rows_on{Gesture::scroll_rows, 12, 40, 3};
    const Pointer a_row_back{Gesture::scroll_rows, 12, 40, -1};
    const Pointer a_page_on{Gesture::scroll_pages, 12, 40, 1};
    const Pointer a_page_back{Gesture::scroll_pages, 12, 40, -1};
    const Pointer back{Gesture::back, 12, 40, 0};
    const Script notes = to_section(1) + times(3, key::down) + keys({key::enter});
    const Script viewer = to_section(4) + keys({key::enter});
    const Case cases[] = {
        {"reader, swipe", to_section(1) + keys({key::enter}), three_rows_on, times(3, key::down)},
        {"reader, swipe back", to_section(1) + keys({key::enter}), a_row_back, keys({key::up})},
        {"reader, fling", to_section(1) + keys({key::enter}), a_page_on, keys({key::page_down})},
        {"reader, fling back", to_section(1) + keys({key::enter}), a_page_back, keys({key::page_up})},
        {"reader, long press", to_section(1) + keys({key::enter}), back, keys({key::escape})},
        {"notes, swipe", notes, three_rows_on, times(3, key::down)},
        {"notes, fling: a window's worth of rows", notes, a_page_on, times(8, key::down)},
        {"art viewer, swipe", viewer, a_row_back, keys({key::up})},
        {"art viewer, fling", viewer, a_page_on, keys({key::page_down})},
        {"gallery list, wheel", to_section(4), three_rows_on, times(3, key::down)},
        {"main menu, wheel", to_main_menu(), a_row_back, keys({key::up})},
        {"main menu, fling means nothing", to_main_menu(), a_page_on, {}},
        {"main menu, long press", to_main_menu(), back, keys({key::escape})},
        {"a form's field, swipe means nothing", to_section(6) + keys({key::enter}), three_rows_on, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_FALSE(play(c.to_screen));
        EXPECT_EQ(keys_for_pointer(run->hot_areas, c.pointer), c.expected_keys);
    }
}

TEST_F(PointerTest, TheNotesWindowIsTheCodersNotes) {
    ASSERT_FALSE(play(to_section(1) + times(3, key::down) + keys({key::enter})));
    EXPECT_TRUE(run->hot_areas.scrolls);
    EXPECT_TRUE(find("note 0 ")) << "the notes window is open";
}

// A flick of any length asks for no more than a screenful of keys.
TEST_F(PointerTest, AGestureAsksForAScreenfulOfKeysAtMost) {
    ASSERT_FALSE(play(to_section(1) + keys({key::enter})));
    EXPECT_EQ(keys_for_pointer(run->hot_areas, {Gesture::scroll_rows, 1, 1, 1000}).size(), 25u);
    EXPECT_EQ(keys_for_pointer(run->hot_areas, {Gesture::scroll_pages, 1, 1, -1000}).size(), 25u);
}

// Only the field editor and the intro's speed prompt ask for a typing keyboard.
TEST_F(PointerTest, FormFieldsAndTheSpeedPromptAskForTyping) {
    const std::pair<Script, bool> cases[] = {
        {to_section(6) + keys({key::enter}), true},
        {to_main_menu() + keys({key::f2}), true},
        {to_main_menu(), false},
        {to_section(1) + keys({key::enter}), false},
    };
    for (const auto& [script, typing] : cases) {
        ASSERT_FALSE(play(script));
        EXPECT_EQ(run->hot_areas.text_entry, typing);
    }
}

// A key taken withdraws what the screen offered, so a pointer that arrives
// while the program is busy is not read against a screen that has gone.
TEST_F(PointerTest, TakingAKeyWithdrawsTheHotAreas) {
    attach_platform(headless);
    offer_hot_areas(any_key_areas());
    EXPECT_FALSE(headless.hot_areas.empty());
    headless.push_key(key::enter);
    EXPECT_EQ(poll_key(), key::enter);
    EXPECT_TRUE(headless.hot_areas.empty());
    EXPECT_TRUE(poll_key().empty());
}

// Between gestures: a tap on a screen that has moved on is dropped, while
// scrolling that came while the program was busy waits for the next screen
// that scrolls.
TEST(PointerInput, DropsStaleTapsAndKeepsScrollingForTheNextScreen) {
    HotAreas reader = scrolling_areas("a text");
    HotAreas menu = list_areas(1, 3);
    add_item(menu, 5, 10, " One ", 1);
    add_item(menu, 6, 10, " Two ", 2);
    add_item(menu, 7, 10, "Three", 3);
    const HotAreas withdrawn{};
    struct Step {
        enum { offer, take } what;
        HotAreas areas;      // for offer
        Pointer pointer;     // for take
        bool keys_waiting;   // for take
        Script keys;         // to queue
    };
    const Pointer two_rows{Gesture::scroll_rows, 10, 10, 2};
    const Pointer page_on{Gesture::scroll_pages, 10, 10, 1};
    const Pointer on_two{Gesture::tap, 6, 12, 0};
    const Pointer back{Gesture::back, 6, 12, 0};
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"rows while keys wait come at the next scrolling screen",
         {{Step::offer, reader, {}, false, {}},
          {Step::take, {}, two_rows, true, {}},
          {Step::take, {}, two_rows, true, {}},
          {Step::offer, reader, {}, false, times(4, key::down)}}},
        {"rows and a page while nothing is offered",
         {{Step::offer, withdrawn, {}, false, {}},
          {Step::take, {}, two_rows, false, {}},
          {Step::take, {}, page_on, false, {}},
          {Step::offer, reader, {}, false, times(2, key::down) + keys({key::page_down})}}},
        {"rows saved for a screen that does not scroll are dropped",
         {{Step::take, {}, two_rows, true, {}},
          {Step::offer, menu, {}, false, {}},
          {Step::offer, reader, {}, false, {}}}},
        {"rows saved stay over a withdrawal",
         {{Step::take, {}, two_rows, true, {}},
          {Step::offer, withdrawn, {}, false, {}},
          {Step::offer, reader, {}, false, times(2, key::down)}}},
        {"a tap while keys wait is dropped, on a waiting menu it opens",
         {{Step::offer, menu, {}, false, {}},
          {Step::take, {}, on_two, true, {}},
          {Step::take, {}, on_two, false, keys({key::down, key::enter})}}},
        {"a tap while nothing is offered is dropped",
         {{Step::offer, withdrawn, {}, false, {}}, {Step::take, {}, on_two, false, {}}}},
        {"a long press is Esc unless keys wait",
         {{Step::offer, withdrawn, {}, false, {}},
          {Step::take, {}, back, true, {}},
          {Step::take, {}, back, false, keys({key::escape})}}},
        {"a waiting screen scrolls at once",
         {{Step::offer, reader, {}, false, {}}, {Step::take, {}, two_rows, false, times(2, key::down)}}},
        {"saved rows are a screenful at most",
         {{Step::take, {}, {Gesture::scroll_rows, 1, 1, 40}, true, {}},
          {Step::take, {}, {Gesture::scroll_rows, 1, 1, 40}, true, {}},
          {Step::offer, reader, {}, false, times(25, key::down)}}},
    };
    for (const auto& c : cases) {
        PointerInput input;
        int n = 0;
        for (const auto& step : c.steps) {
            const auto keys = step.what == Step::offer ? input.offer(step.areas) : input.take(step.pointer, step.keys_waiting);
            EXPECT_EQ(keys, step.keys) << c.what << ", step " << ++n;
        }
    }
}

TEST(CellAtPixel, MapsTheScreensPixelsToCells) {
    struct Case {
        double x, y;
        int row, column;
    };
    const Case cases[] = {
        {0, 0, 1, 1}, {7.9, 15.9, 1, 1}, {8, 16, 2, 2}, {639.5, 399.5, 25, 80}, {640, 10, 0, 0}, {10, 400, 0, 0}, {-1, 10, 0, 0},
    };
    for (const auto& c : cases) {
        const auto cell = cell_at_pixel(c.x, c.y);
        EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(cell.column, c.column) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace prism
